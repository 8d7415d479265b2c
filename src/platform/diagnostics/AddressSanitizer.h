#pragma once

// TAMRO_ADDRESS_SANITIZER is 1 in a build with AddressSanitizer: GCC says so
// with a macro of its own, clang only through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define TAMRO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMRO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef TAMRO_ADDRESS_SANITIZER
#define TAMRO_ADDRESS_SANITIZER 0
#endif
