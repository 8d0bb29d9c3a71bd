#include "system/LocalTime.h"

#include <windows.h>

namespace orvalis::system {

std::tm LocalTime(std::time_t seconds) {
    std::tm local{};
    ::localtime_s(&local, &seconds);
    return local;
}

char ListSeparator() {
    wchar_t list[8] = {};
    const int length = ::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SLIST, list, 8);
    // The separators a CSV field can be split at besides the comma; any
    // other setting (a space, a letter, two characters) gives a comma.
    if (length == 2 && (list[0] == L';' || list[0] == L'\t' || list[0] == L'|')) return static_cast<char>(list[0]);
    return ',';
}

}  // namespace orvalis::system
