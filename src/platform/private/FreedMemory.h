// Handing freed heap memory back to the system. Only the platform's .cpp
// files include this.
#pragma once

namespace Smt {

// The C library keeps the pages of freed blocks for the process to reuse, so
// a cleared list of many lines would keep its memory to the end. Hands back
// what it can where the C library offers a way (glibc); elsewhere nothing.
void ReleaseFreedMemory();

}  // namespace Smt
