#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

#include <QMetaMethod>
#include <QQmlEngine>
#include <QVariant>
#include <QVariantList>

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

// The root's signal or function of that name; an invalid method when
// there is none.
QMetaMethod find_method(const QObject* object, const char* name, bool signals_only);

// Runs `handler` with the arguments (as QVariants) whenever the root's
// listed signal fires, replacing the handler installed on it before. A
// missing signal or another argument count is a broken link.
using SignalHandler = std::function<void(const QVariantList& args)>;
bool connect_listed_signal(QObject* root, const char* name, std::size_t arguments, SignalHandler handler);

// A QML `var` value as a plain QVariant (JS arrays and objects arrive as
// QJSValue).
QVariant plain_value(QVariant value);

}  // namespace melvo::app
