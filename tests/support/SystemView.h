// What the tests read of the system's own view of this process, its threads
// and its memory, apart from the code under test. Each system answers in its
// own file (support/posix, support/windows).
#pragma once

#include <cstdint>
#include <string>

#include "ClassRecord.h"

// The access of the memory that holds Address, as "rwxp" letters with '-'
// for what is not allowed ("r-xp", "rw-p"); empty when nothing is mapped
// there.
std::string MappingPermissions(TAddress Address);

// Whether the system still has a thread of that id in this process.
bool SystemThreadExists(std::uint32_t Id);

// Whether a thread of this process sleeps, as the system sees it.
bool ThreadIsBlocked(std::uint32_t Id);

// One line per thread of the process, for a test that hangs to print.
std::string ThreadReport();

// Closes the process's standard input, descriptor 0.
void CloseStandardInput();

// What the system's own converter makes of one Windows-1251 byte, in UTF-8
// (iconv on POSIX systems, the code-page tables on Windows); empty when it
// takes the byte for no character.
std::string SystemCp1251(unsigned char Byte);
