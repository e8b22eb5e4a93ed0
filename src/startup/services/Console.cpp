/*
 * Routes plain console messages through two replaceable stream pointers that the waiting functions
 * share.
 */
#include "startup/services/Console.h"

#include <cstdlib>
#include <iostream>
#include <string>

namespace {

std::ostream* Out = &std::cout;
std::istream* In = &std::cin;

} // namespace

std::ostream& ConsoleOut() {
    return *Out;
}

std::istream& ConsoleIn() {
    return *In;
}

void SetConsole(std::ostream* out, std::istream* in) {
    // A null pointer selects the standard stream again; otherwise the caller's stream must outlive
    // its use here.
    Out = out != nullptr ? out : &std::cout;
    In = in != nullptr ? in : &std::cin;
}

void WaitForEnter() {
    Out->flush();
    std::string line;
    std::getline(*In, line);
}

void StopAfterEnter(int exitCode) {
    WaitForEnter();
    std::exit(exitCode);
}
