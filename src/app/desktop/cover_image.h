#pragma once

#include <cstdint>
#include <functional>

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>

namespace melvo::playlists {

// Limits for an image the user picks as a playlist cover.
inline constexpr qint64 kCoverFileLimit = 16'777'216;                // bytes; exactly this much is accepted
inline constexpr int kCoverSideLimit = 4096;                         // pixels per side
inline constexpr std::uint64_t kCoverAllocationBytes = 100'663'296;  // decoded image, 96 MiB
inline constexpr int kCoverBox = 384;                                // output fits this square

// Reads the image at `path` (format from its content, not its name) within
// the limits above, scales it to fit the box with its aspect ratio kept
// (small images are enlarged) and encodes it as an 8-bit RGBA PNG. Empty
// on any failure. Runs on any thread; touches nothing shared.
QByteArray encode_cover_thumbnail(const QString& path);

// One pick of a cover image.
struct CoverRequest {
  QString path;
  int token = 0;             // identifies the pick whose result is still wanted
  QPointer<QObject> window;  // the main window; results for a closed one are dropped
};

// Prepares the image off the UI thread and hands (token, PNG bytes, empty
// on failure) to `deliver` on the UI thread, only while the window exists.
void prepare_cover_image(CoverRequest request, std::function<void(int token, const QByteArray& png)> deliver);

}  // namespace melvo::playlists
