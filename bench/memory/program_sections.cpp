#include "program_sections.h"

#include <elf.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "process_maps.h"

namespace melvo::bench {
namespace {

namespace fs = std::filesystem;
constexpr std::uint64_t kPage = 4096;

struct Section {
  std::string name;
  std::uint64_t offset = 0, size = 0;
};

// The sections of the file that are loaded, with their place in the file.
std::vector<Section> loaded_sections(const fs::path& program) {
  std::ifstream in(program, std::ios::binary);
  Elf64_Ehdr header{};
  if (!in.read(reinterpret_cast<char*>(&header), sizeof header) || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  std::vector<Elf64_Shdr> headers(header.e_shnum);
  in.seekg(static_cast<std::streamoff>(header.e_shoff));
  in.read(reinterpret_cast<char*>(headers.data()), static_cast<std::streamsize>(headers.size() * sizeof(Elf64_Shdr)));
  if (!in || header.e_shstrndx >= headers.size()) return {};
  const Elf64_Shdr& names = headers[header.e_shstrndx];
  std::string table(names.sh_size, '\0');
  in.seekg(static_cast<std::streamoff>(names.sh_offset));
  in.read(table.data(), static_cast<std::streamsize>(table.size()));
  std::vector<Section> sections;
  for (const Elf64_Shdr& s : headers) {
    if ((s.sh_flags & SHF_ALLOC) == 0 || s.sh_type == SHT_NOBITS || s.sh_size == 0 || s.sh_name >= table.size())
      continue;
    sections.push_back({table.c_str() + s.sh_name, s.sh_offset, s.sh_size});
  }
  return sections;
}

// Whether the page of the file at FILE_PAGE (a page-aligned offset) is
// resident in one of the mappings, read from the process's page map.
bool resident(int pagemap, const std::vector<Mapping>& maps, std::uint64_t file_page) {
  for (const Mapping& m : maps) {
    if (file_page < m.offset || file_page >= m.offset + (m.end - m.start)) continue;
    std::uint64_t entry = 0;
    const auto at = static_cast<off_t>((m.start + file_page - m.offset) / kPage * sizeof entry);
    if (pread(pagemap, &entry, sizeof entry, at) == sizeof entry && (entry >> 63) != 0) return true;
  }
  return false;
}

}  // namespace

void report_program_sections(pid_t pid, const fs::path& program) {
  const fs::path file = fs::canonical(program);
  std::vector<Mapping> maps = mappings(pid);
  std::erase_if(maps, [&file](const Mapping& m) { return fs::path(m.name) != file; });
  const int pagemap = open(("/proc/" + std::to_string(pid) + "/pagemap").c_str(), O_RDONLY | O_CLOEXEC);
  std::cout << "\n| program section | size KiB | resident KiB |\n|---|---:|---:|\n";
  for (const Section& s : loaded_sections(file)) {
    std::uint64_t pages = 0;
    for (std::uint64_t page = s.offset / kPage * kPage; page < s.offset + s.size; page += kPage)
      if (resident(pagemap, maps, page)) ++pages;
    std::cout << "| " << s.name << " | " << (s.size + 1023) / 1024 << " | " << pages * kPage / 1024 << " |\n";
  }
  std::cout << "(a page that two sections share counts for both; reading the page map needs root)\n";
  if (pagemap >= 0) close(pagemap);
}

}  // namespace melvo::bench
