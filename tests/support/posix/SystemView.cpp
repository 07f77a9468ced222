// The process as Linux's /proc shows it.
#include <dirent.h>
#include <iconv.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

#include "support/SystemView.h"

namespace {

// A file that can't be opened, such as that of a thread that has already ended, reads as an empty
// string rather than an error.
std::string ReadProcFile(const std::string& Path) {
  std::ifstream File(Path);
  return std::string((std::istreambuf_iterator<char>(File)), std::istreambuf_iterator<char>());
}

std::string TaskDir(std::uint32_t Id) {
  return "/proc/self/task/" + std::to_string(Id) + "/";
}

// The state letter of a task's stat line, after the name in parentheses.
char TaskState(const std::string& Stat) {
  // The name may itself hold a ')', so the last one counts: in "7 (a) b) S 1" it is at index 7,
  // and the state S at index 9.
  const auto Close = Stat.rfind(')');
  return Close != std::string::npos && Close + 2 < Stat.size() ? Stat[Close + 2] : '?';
}

}  // namespace

std::string MappingPermissions(TAddress Address) {
  std::ifstream Maps("/proc/self/maps");
  std::string Line;
  while (std::getline(Maps, Line)) {
    std::istringstream Fields(Line);
    std::string Range, Permissions;
    Fields >> Range >> Permissions;
    const auto Dash = Range.find('-');
    const auto Low = std::stoull(Range.substr(0, Dash), nullptr, 16);
    const auto High = std::stoull(Range.substr(Dash + 1), nullptr, 16);
    // High is the first address past the mapping: for "1000-3000 rw-p", 0x2fff matches and 0x3000
    // goes on to the next line.
    if (Address >= Low && Address < High) {
      return Permissions;
    }
  }
  return "";
}

bool SystemThreadExists(std::uint32_t Id) {
  return std::ifstream(TaskDir(Id) + "stat").good();
}

// State S: asleep in the kernel.
bool ThreadIsBlocked(std::uint32_t Id) {
  // A thread that is gone has an empty stat, which TaskState turns into '?', so the answer is
  // false.
  return TaskState(ReadProcFile(TaskDir(Id) + "stat")) == 'S';
}

// Tid, name, kernel state and where it sleeps; the kernel stack too where
// the system lets us read it.
std::string ThreadReport() {
  std::string Report;
  DIR* Tasks = ::opendir("/proc/self/task");
  if (Tasks == nullptr) {
    return "(no /proc/self/task)\n";
  }
  while (dirent* Entry = ::readdir(Tasks)) {
    const std::string Tid = Entry->d_name;
    if (Tid == "." || Tid == "..") {
      continue;
    }
    const std::string Dir = "/proc/self/task/" + Tid + "/";
    std::string Name = ReadProcFile(Dir + "comm");
    if (!Name.empty() && Name.back() == '\n') {
      Name.pop_back();
    }
    Report += "  tid " + Tid + " (" + Name + ") state " +
              std::string(1, TaskState(ReadProcFile(Dir + "stat"))) + " wchan " +
              ReadProcFile(Dir + "wchan") + "\n";
    // Adds nothing where the stack can't be read.
    Report += ReadProcFile(Dir + "stack");
  }
  ::closedir(Tasks);
  return Report;
}

void CloseStandardInput() {
  ::close(0);
}

std::string SystemCp1251(unsigned char Byte) {
  iconv_t Converter = ::iconv_open("UTF-8", "CP1251");
  if (Converter == reinterpret_cast<iconv_t>(-1)) {
    throw std::runtime_error("the C library has no CP1251 converter");
  }
  char In[1] = {static_cast<char>(Byte)};
  char Out[8] = {};
  char* InPtr = In;
  char* OutPtr = Out;
  std::size_t InLeft = 1, OutLeft = sizeof Out;
  const std::size_t Result = ::iconv(Converter, &InPtr, &InLeft, &OutPtr, &OutLeft);
  ::iconv_close(Converter);
  // A byte without a character in the code page ends here; ExpectedCharacter then puts the byte's
  // own code point in its place.
  if (Result == static_cast<std::size_t>(-1)) {
    return "";
  }
  // iconv lowers OutLeft by the bytes it wrote: 0xC0 becomes two, leaving 6, so the length is 8 -
  // 6 = 2. The explicit length also keeps byte 0 as a one-character string, distinct from the
  // empty result above.
  return std::string(Out, sizeof Out - OutLeft);
}
