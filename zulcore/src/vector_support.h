// Whether the core's kernels may use SSE2. ZULDT_PORTABLE builds the
// portable paths alone, so that they are compiled and tested too.
#pragma once

#if defined(__SSE2__) && !defined(ZULDT_PORTABLE)
#define ZULCORE_SSE2 1
#else
#define ZULCORE_SSE2 0
#endif
