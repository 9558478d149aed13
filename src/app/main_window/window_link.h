#pragma once

#include <string_view>

#include <QQmlEngine>
#include <QVariant>

#include "app/main_window/window_names.h"

class QObject;

namespace melvo::app {

// The checked link between the shell and a window's QML root. A listed
// name the root lacks, a read-only property, a value that does not fit or
// a wrong argument count is a broken link: a program bug, never a user's
// doing. It is logged; with strict checking on (MELVO_STRICT_WINDOW_LINKS
// set to anything but "0", as every test run sets it) the program stops
// at once, naming the member.
inline constexpr const char* kStrictWindowLinksVariable = "MELVO_STRICT_WINDOW_LINKS";

bool strict_window_links();
void report_broken_link(std::string_view member, std::string_view problem);

// Writes and reads a listed property of `root`; each failure is reported.
bool write_listed(QObject* root, QQmlEngine* engine, PropertyName property, const QVariant& value);
QVariant read_listed(QObject* root, QQmlEngine* engine, PropertyName property);

// A QML `var` value as a plain QVariant (JS arrays and objects arrive as
// QJSValue).
QVariant plain_value(QVariant value);

}  // namespace melvo::app
