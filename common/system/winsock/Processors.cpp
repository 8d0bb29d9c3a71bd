/*
 * Counts the processors this process may run on as the set bits of its affinity mask, so a mask of
 * 1011 binary gives 3. Without a usable mask it takes the hardware count, and at least 1.
 */
#include "system/Processors.h"

#include <windows.h>

#include <bitset>
#include <thread>

namespace orvalis::system {

int ProcessorsAvailable() {
    DWORD_PTR process = 0, machine = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &machine) != 0 && process != 0)
        return static_cast<int>(std::bitset<sizeof(DWORD_PTR) * 8>(process).count());
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? static_cast<int>(all) : 1;
}

}  // namespace orvalis::system
