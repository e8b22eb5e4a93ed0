#pragma once
// A change this run makes to the entries of a host directory. Made just before the change, it
// notes whether the kept view of the directory is up to date; Done then brings the view along
// in place, or drops it when another program had changed the directory meanwhile, so that
// its change is not hidden behind ours.

#include <string>

namespace dos {

class DirChange {
public:
    explicit DirChange(std::string hostDir);
    // An empty name means none.
    void Done(const std::string& removed, const std::string& added);

private:
    std::string Dir;
    bool Current = false;
};

} // namespace dos
