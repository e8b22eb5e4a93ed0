#pragma once
/// One stretch of work that looks up many paths (a search between two of its redraws, one file
/// of a group): a directory found unchanged during the pass is taken as unchanged for the rest
/// of it, without looking at the host again. Our own changes come into the directory views as
/// they are made; another program's show once the pass is renewed, at the next step the user
/// sees. Lookups outside every pass look at the host each time.

#include <cstdint>

namespace dos {

class LookupPass {
public:
    LookupPass();
    /// Directories are looked at again, once each, from here on.
    void Renew();

    /// Lookups belong to the pass while the scope lasts.
    class Scope {
    public:
        explicit Scope(const LookupPass& pass);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::uint64_t Previous;
    };

private:
    std::uint64_t Number;
};

} // namespace dos
