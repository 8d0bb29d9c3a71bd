// Whether this test program is built with AddressSanitizer (the asan
// preset). Its quarantine keeps freed memory and its checks cost time:
// figures of time and resident memory are judged in the plain build only,
// what they measure is still run and checked for its result.
#pragma once

namespace orvalis::testsupport {

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kSanitized = true;
#else
inline constexpr bool kSanitized = false;
#endif
#else
inline constexpr bool kSanitized = false;
#endif

}  // namespace orvalis::testsupport
