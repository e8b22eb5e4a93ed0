/*
 * Stands in for a user when there is none to ask: messages become flushed console lines, retries
 * are refused and recoding is accepted, with the given answer printed after the question.
 */
#include "startup/services/TConsoleFeedback.h"

#include "startup/services/Console.h"

#include <ostream>

void TConsoleFeedback::Progress(Step, const std::string&, std::int32_t) {}

void TConsoleFeedback::Report(const std::string& text) {
    ConsoleOut() << text << std::endl;
}

bool TConsoleFeedback::AskRetry(const std::string&, const std::string&) {
    return false;
}

TRecodeFeedback::Answer TConsoleFeedback::AskRecodeAnyway(const std::string& question, bool) {
    ConsoleOut() << question << " Yes" << std::endl;
    return Answer::Yes;
}
