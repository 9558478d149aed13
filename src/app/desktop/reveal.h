#pragma once

#include <optional>

#include <QByteArray>
#include <QString>

namespace melvo::catalog {

// "file://" and the path byte by byte: letters, digits and "-._~/" as they
// are, every other byte as "%XX" (upper-case hex), so "/music/a b.mp3"
// gives "file:///music/a%20b.mp3".
QString file_uri(const QByteArray& path);

// The path without its last component; empty for "" and for a root.
std::optional<QByteArray> containing_folder(const QByteArray& path);

// Shows the file selected in the desktop's file manager (FileManager1
// ShowItems on the session bus, waiting for the answer); when no file
// manager answers, opens the containing folder with `xdg-open` without
// waiting for it. True when the call was answered without error or
// `xdg-open` could be started. Shows and logs nothing itself.
bool reveal_in_file_manager(const QByteArray& path);

}  // namespace melvo::catalog
