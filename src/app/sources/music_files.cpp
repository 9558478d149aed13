#include "app/sources/music_files.h"

#include <filesystem>
#include <limits>
#include <vector>

namespace melvo::sources {

namespace {

// Components as the file system sees them: empty and "." parts vanish.
std::vector<std::string_view> components(std::string_view path) {
  std::vector<std::string_view> out;
  if (!path.empty() && path.front() == '/') out.push_back("/");
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (!part.empty() && part != ".") out.push_back(part);
    start = end + 1;
  }
  return out;
}

}  // namespace

bool is_valid_text(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    int len = 0;
    std::uint32_t cp = 0;
    if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(len) > n) return false;
    for (int k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text.
    if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}

std::string_view file_name(std::string_view path) {
  if (path.empty() || path.back() == '/') return {};
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name == "." || name == "..") return {};
  return name;
}

bool is_supported_audio_file(std::string_view path) {
  const std::string_view name = file_name(path);
  if (name.empty()) return false;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  const std::string_view ext = name.substr(dot + 1);
  if (ext.empty() || !is_valid_text(ext)) return false;
  std::string lower(ext);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower == "mp3" || lower == "wav" || lower == "ogg" || lower == "flac";
}

std::optional<std::int64_t> modified_seconds(const struct stat& metadata) {
  if (metadata.st_mtim.tv_sec < 0) return std::nullopt;
  return static_cast<std::int64_t>(metadata.st_mtim.tv_sec);
}

std::int64_t clamped_size(const struct stat& metadata) {
  if (metadata.st_size < 0) return 0;
  const auto size = static_cast<std::uint64_t>(metadata.st_size);
  constexpr auto max = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  return static_cast<std::int64_t>(size > max ? max : size);
}

std::optional<std::string_view> file_stem(std::string_view path) {
  const std::string_view name = file_name(path);
  if (name.empty()) return std::nullopt;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos || dot == 0) return name;
  return name.substr(0, dot);
}

std::string stem_title(std::string_view path) {
  const auto stem = file_stem(path);
  if (!stem || stem->empty() || !is_valid_text(*stem)) return std::string(kPlaceholderTitle);
  return std::string(*stem);
}

std::string parent_text(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path.empty() || path == "/") return {};
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return {};
  std::string_view parent = path.substr(0, slash);
  while (parent.size() > 1 && parent.back() == '/') parent.remove_suffix(1);
  if (parent.empty()) parent = "/";
  if (!is_valid_text(parent)) return {};
  return std::string(parent);
}

std::optional<std::string> relative_below(std::string_view path, std::string_view base) {
  const auto p = components(path);
  const auto b = components(base);
  if (p.size() <= b.size()) return std::nullopt;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (p[i] != b[i]) return std::nullopt;
  std::string rel;
  for (std::size_t i = b.size(); i < p.size(); ++i) {
    if (!rel.empty()) rel += '/';
    rel += p[i];
  }
  return rel;
}

std::string join_path(std::string_view dir, std::string_view name) {
  std::string out(dir);
  if (out.empty() || out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string lexically_cleaned(std::string_view path) {
  std::string cleaned = std::filesystem::path(path).lexically_normal().native();
  while (cleaned.size() > 1 && cleaned.back() == '/') cleaned.pop_back();
  return cleaned;
}

}  // namespace melvo::sources
