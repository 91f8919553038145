// Leaks one block on purpose, from a function of its own, so that the test can
// check that LeakSanitizer's report names it: no symbolizer, no names, and the
// suppressions (which match on names) would silently stop working.
#include <cstdlib>

void* volatile gardien = nullptr;

__attribute__ ((noinline)) void fuiteVolontaire()
{
    gardien = std::malloc (4321);
    gardien = nullptr;
}

int main()
{
    fuiteVolontaire();
    return 0;
}
