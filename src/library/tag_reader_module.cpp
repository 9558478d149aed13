// The module that holds every use of TagLib (tag_readers.h): the tag values
// of the indexer's reads and the embedded pictures of the covers. Only its
// entry function is exported.
#include <taglib/attachedpictureframe.h>
#include <taglib/fileref.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v1genres.h>
#include <taglib/id3v1tag.h>
#include <taglib/id3v2tag.h>
#include <taglib/infotag.h>
#include <taglib/mpegfile.h>
#include <taglib/textidentificationframe.h>
#include <taglib/vorbisfile.h>
#include <taglib/wavfile.h>
#include <taglib/xingheader.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "library/tag_readers.h"

namespace melvo::library {
namespace {

namespace fs = std::filesystem;

std::u16string utf16_of(const TagLib::String& value) {
  // TagLib keeps UTF-16 code units in its wide string; lone surrogates are
  // passed on and replaced when the text is encoded.
  const std::wstring& wide = value.toWString();
  std::u16string out;
  out.reserve(wide.size());
  for (wchar_t c : wide) out.push_back(static_cast<char16_t>(c));
  return out;
}

// Values in the order they are taken: for each field the first usable one
// wins where they are used.
class Values {
 public:
  explicit Values(FileTags& tags) : tags_(tags) {}
  void take(TagField field, const TagLib::String& value) { tags_.values.push_back({field, utf16_of(value)}); }
  void take_all(TagField field, const TagLib::StringList& values) {
    for (const auto& v : values) take(field, v);
  }

 private:
  FileTags& tags_;
};

// ID3v2 genres may be a number into the ID3v1 genre list ("17", or "(17)"
// in older tags, which TagLib already splits off).
TagLib::String resolve_genre(const TagLib::String& value) {
  if (value.isEmpty() || value.size() > 3) return value;
  bool digits = true;
  for (wchar_t c : value.toWString()) digits = digits && c >= L'0' && c <= L'9';
  if (!digits) return value;
  const TagLib::String name = TagLib::ID3v1::genre(value.toInt());
  return name.isEmpty() ? value : name;
}

void take_id3v2(const TagLib::ID3v2::Tag* tag, Values& c) {
  if (tag == nullptr) return;
  struct Mapping {
    const char* id;
    TagField field;
  };
  static constexpr std::array<Mapping, 9> kFrames = {{
      {"TIT2", TagField::title},
      {"TPE1", TagField::artist},
      {"TPE2", TagField::artist},
      {"TALB", TagField::album},
      {"TCON", TagField::genre},
      {"TRCK", TagField::track_number},
      {"TDRC", TagField::date},
      {"TDOR", TagField::date},
      {"TDRL", TagField::date},
  }};
  // Frames in the order the file lists them, so the first of an artist and
  // an album artist frame wins.
  for (const TagLib::ID3v2::Frame* frame : tag->frameList()) {
    const auto* text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame*>(frame);
    if (text == nullptr || text->frameID().size() != 4) continue;
    for (const Mapping& m : kFrames) {
      if (text->frameID() != TagLib::ByteVector(m.id, 4)) continue;
      const TagLib::StringList fields = text->fieldList();
      if (fields.isEmpty()) break;
      c.take(m.field, m.field == TagField::genre ? resolve_genre(fields.front()) : fields.front());
      break;
    }
  }
}

void take_xiph(const TagLib::Ogg::XiphComment* comment, Values& c) {
  if (comment == nullptr) return;
  // Vorbis comments come back sorted by key, not in file order, so the
  // artist keys take a fixed precedence.
  static constexpr std::array<std::pair<const char*, TagField>, 10> kKeys = {{
      {"TITLE", TagField::title},
      {"ARTIST", TagField::artist},
      {"ALBUMARTIST", TagField::artist},
      {"PERFORMER", TagField::artist},
      {"ALBUM", TagField::album},
      {"GENRE", TagField::genre},
      {"TRACKNUMBER", TagField::track_number},
      {"DATE", TagField::date},
      {"ORIGINALDATE", TagField::date},
      {"RELEASEDATE", TagField::date},
  }};
  const TagLib::Ogg::FieldListMap& fields = comment->fieldListMap();
  for (const auto& [key, field] : kKeys) {
    const auto it = fields.find(key);
    if (it != fields.end()) c.take_all(field, it->second);
  }
}

void take_riff_info(const TagLib::RIFF::Info::Tag* info, Values& c) {
  if (info == nullptr) return;
  static constexpr std::array<std::pair<const char*, TagField>, 7> kKeys = {{
      {"INAM", TagField::title},
      {"IART", TagField::artist},
      {"IPRD", TagField::album},
      {"IGNR", TagField::genre},
      {"IPRT", TagField::track_number},
      {"ITRK", TagField::track_number},
      {"ICRD", TagField::date},
  }};
  for (const auto& [key, field] : kKeys) {
    const TagLib::String value = info->fieldText(TagLib::ByteVector(key, 4));
    if (!value.isEmpty()) c.take(field, value);
  }
}

void take_id3v1(const TagLib::ID3v1::Tag* tag, Values& c) {
  if (tag == nullptr || tag->isEmpty()) return;
  c.take(TagField::title, tag->title());
  c.take(TagField::artist, tag->artist());
  c.take(TagField::album, tag->album());
  c.take(TagField::genre, tag->genre());
  if (tag->track() > 0) c.take(TagField::track_number, TagLib::String::number(static_cast<int>(tag->track())));
  if (tag->year() > 0) c.take(TagField::date, TagLib::String::number(static_cast<int>(tag->year())));
}

FileTags read_tags(const std::string& path, TaggedFormat format, std::string_view mp3_first_frame) {
  FileTags tags;
  Values c(tags);
  switch (format) {
    case TaggedFormat::mp3: {
      // TagLib's own audio properties are not read: without a frame count
      // header they measure the stream from its far end, through whatever
      // fills the rest of the file.
      TagLib::MPEG::File file(path.c_str(), false);
      if ((tags.recognised = file.isValid())) {
        take_id3v2(file.ID3v2Tag(), c);
        take_id3v1(file.ID3v1Tag(), c);
        if (!mp3_first_frame.empty()) {
          const TagLib::MPEG::XingHeader xing(
              TagLib::ByteVector(mp3_first_frame.data(), static_cast<unsigned int>(mp3_first_frame.size())));
          tags.mp3_frame_count = xing.isValid() && xing.totalFrames() > 0;
        }
      }
      break;
    }
    case TaggedFormat::flac: {
      TagLib::FLAC::File file(path.c_str(), false);
      if ((tags.recognised = file.isValid())) {
        take_id3v2(file.ID3v2Tag(), c);
        take_xiph(file.xiphComment(), c);
      }
      break;
    }
    case TaggedFormat::ogg: {
      TagLib::Ogg::Vorbis::File file(path.c_str(), false);
      if ((tags.recognised = file.isValid())) take_xiph(file.tag(), c);
      break;
    }
    case TaggedFormat::wav: {
      TagLib::RIFF::WAV::File file(path.c_str(), false);
      if ((tags.recognised = file.isValid())) {
        take_riff_info(file.InfoTag(), c);
        take_id3v2(file.ID3v2Tag(), c);
      }
      break;
    }
  }
  return tags;
}

// What a tag offers: its first picture, whatever it is.
std::optional<EmbeddedPicture> accept(const TagLib::ByteVector& data, const TagLib::String& media_type) {
  const std::string type = media_type.to8Bit(true);
  if (type != "image/png" && type != "image/jpeg") return std::nullopt;
  if (data.isEmpty() || data.size() > kMaxEmbeddedPictureBytes) return std::nullopt;
  return EmbeddedPicture{std::vector<std::uint8_t>(data.begin(), data.end()), type};
}

// Tag reading stops at 2 MiB per picture: a larger picture is never part of
// what was read, so the picture after it counts as the tag's first. TagLib
// loads it anyway; leaving it out here gives the same choice.
bool within_read_limit(const TagLib::ByteVector& data) { return data.size() <= kMaxEmbeddedPictureBytes; }

// The first picture of an ID3v2 tag, when it is acceptable.
std::optional<EmbeddedPicture> first_id3_picture(TagLib::ID3v2::Tag* tag) {
  if (tag == nullptr) return std::nullopt;
  for (const TagLib::ID3v2::Frame* frame : tag->frameListMap()["APIC"]) {
    const auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame);
    if (apic == nullptr || !within_read_limit(apic->picture())) continue;
    return accept(apic->picture(), apic->mimeType());
  }
  return std::nullopt;
}

// The first picture of a list of picture blocks; nothing (so the caller can
// look elsewhere) when no block was within the reading limit.
std::optional<EmbeddedPicture> first_flac_picture(const TagLib::List<TagLib::FLAC::Picture*>& pictures,
                                                  bool* found = nullptr) {
  for (const TagLib::FLAC::Picture* p : pictures) {
    if (!within_read_limit(p->data())) continue;
    if (found != nullptr) *found = true;
    return accept(p->data(), p->mimeType());
  }
  return std::nullopt;
}

std::string lower_extension(const fs::path& path) {
  std::string ext = path.extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  std::transform(ext.begin(), ext.end(), ext.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return ext;
}

std::optional<EmbeddedPicture> picture_of(TagLib::File* file) {
  if (auto* mp3 = dynamic_cast<TagLib::MPEG::File*>(file)) {
    return first_id3_picture(mp3->hasID3v2Tag() ? mp3->ID3v2Tag() : nullptr);
  }
  if (auto* flac = dynamic_cast<TagLib::FLAC::File*>(file)) {
    auto ahead = first_id3_picture(flac->hasID3v2Tag() ? flac->ID3v2Tag() : nullptr);
    if (ahead) return ahead;
    bool found = false;
    auto own = first_flac_picture(flac->pictureList(), &found);
    if (found) return own;
    return flac->hasXiphComment() ? first_flac_picture(flac->xiphComment()->pictureList()) : std::nullopt;
  }
  if (auto* ogg = dynamic_cast<TagLib::Ogg::Vorbis::File*>(file)) {
    return ogg->tag() != nullptr ? first_flac_picture(ogg->tag()->pictureList()) : std::nullopt;
  }
  if (auto* wav = dynamic_cast<TagLib::RIFF::WAV::File*>(file)) {
    return first_id3_picture(wav->hasID3v2Tag() ? wav->ID3v2Tag() : nullptr);
  }
  return std::nullopt;
}

std::optional<EmbeddedPicture> first_picture(const fs::path& path) {
  const std::string ext = lower_extension(path);
  const char* name = path.c_str();
  std::unique_ptr<TagLib::File> file;
  if (ext == "mp3") {
    file = std::make_unique<TagLib::MPEG::File>(name, false);
  } else if (ext == "flac") {
    file = std::make_unique<TagLib::FLAC::File>(name, false);
  } else if (ext == "ogg" || ext == "oga") {
    file = std::make_unique<TagLib::Ogg::Vorbis::File>(name, false);
  } else if (ext == "wav" || ext == "wave") {
    file = std::make_unique<TagLib::RIFF::WAV::File>(name, false);
  }
  if (file && file->isValid()) return picture_of(file.get());
  // An unknown or wrong extension: let the content decide.
  TagLib::FileRef ref(name, false);
  if (ref.isNull() || ref.file() == nullptr || !ref.file()->isValid()) return std::nullopt;
  return picture_of(ref.file());
}

constexpr TagReaders kReaders = {sizeof(TagReaders), &read_tags, &first_picture};

}  // namespace
}  // namespace melvo::library

extern "C" __attribute__((visibility("default"))) const melvo::library::TagReaders* melvo_tag_readers_1();
const melvo::library::TagReaders* melvo_tag_readers_1() { return &melvo::library::kReaders; }
