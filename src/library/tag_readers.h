#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// TagLib's readers live in a module of their own (tag_reader_module.cpp),
// loaded with the first tag or picture read: a run that reads no file (an
// empty library, a library already indexed) never maps TagLib. The module
// and the program are built together; the types below cross between them.
namespace melvo::library {

enum class TagField : std::uint8_t { title, artist, album, genre, track_number, date };

struct TagValue {
  TagField field;
  std::u16string text;  // as TagLib gives it: UTF-16, not yet cleaned

  bool operator==(const TagValue&) const = default;
};

enum class TaggedFormat : std::uint8_t { mp3, flac, ogg, wav };

// What a file's tags hold, every value in the order of precedence of its
// format; `recognised` is false for a file its format's reader refuses.
struct FileTags {
  bool recognised = false;
  std::vector<TagValue> values;
  bool mp3_frame_count = false;  // the first MP3 frame carries a frame count
};

// Pictures larger than this are passed over, so the next one counts as the
// tag's first.
inline constexpr std::uint64_t kMaxEmbeddedPictureBytes = 2 * 1024 * 1024;

// A picture from a file's tags and its media type.
struct EmbeddedPicture {
  std::vector<std::uint8_t> data;
  std::string media_type;
};

// The module's functions. Both are safe to call from any thread at once.
struct TagReaders {
  std::uint32_t size;  // sizeof(TagReaders) where the module was built
  // `mp3_first_frame` is the whole first audio frame of an MP3, or empty.
  FileTags (*read_tags)(const std::string& path, TaggedFormat format, std::string_view mp3_first_frame);
  // The first embedded picture, when it is a PNG or JPEG of 1 byte to
  // 2 MiB; the extension picks the reader, the content when it is unknown.
  std::optional<EmbeddedPicture> (*first_picture)(const std::filesystem::path& path);
};

// The module's one exported function, by name.
inline constexpr const char* kTagReadersEntry = "melvo_tag_readers_1";
using TagReadersEntry = const TagReaders* (*)();

// Where the program at `program` looks for its module, first to last: the
// installed module (relative to the program's folder), then, for a program
// run from the build tree or copied out of it, the one built with it.
std::vector<std::filesystem::path> tag_reader_files(const std::filesystem::path& program);

// The module loaded from `file`, or null (missing, unloadable or of another
// build's shape); `failure` then says why.
const TagReaders* load_tag_readers(const std::filesystem::path& file, std::string* failure = nullptr);

// The program's module, loaded on the first call from any thread and kept;
// null when it cannot be loaded, which makes every read find nothing, as
// for an unreadable file.
const TagReaders* tag_readers();

}  // namespace melvo::library
