/*
 * Takes pass numbers from the directory cache; a scope sets one active and puts the previous
 * number back when it ends.
 */
#include "dos/LookupPass.h"

#include "dos/DirCache.h"

namespace dos {

LookupPass::LookupPass() : Number(DirCache::Instance().NewPass()) {}

void LookupPass::Renew() {
    DirCache& cache = DirCache::Instance();
    const bool active = cache.ActivePass() == Number;
    Number = cache.NewPass();
    // The cache is switched over only if this pass is the active one.
    if (active) cache.SetPass(Number);
}

LookupPass::Scope::Scope(const LookupPass& pass) : Previous(DirCache::Instance().ActivePass()) {
    DirCache::Instance().SetPass(pass.Number);
}

LookupPass::Scope::~Scope() {
    DirCache::Instance().SetPass(Previous);
}

} // namespace dos
