// The Windows headers as every file of this backend includes them: the W functions by
// default, and without the min and max macros and the rarely used parts, which clash with the
// standard library and slow the build.
#pragma once

#ifndef UNICODE
#define UNICODE
#endif
#ifndef _UNICODE
#define _UNICODE
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// shellapi.h needs windows.h first.
// clang-format off
#include <windows.h>
// clang-format on
