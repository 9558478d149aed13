#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <QMetaType>

namespace melvo::app {

// Names of a window's QML members as the shell uses them. Each name is
// declared once, in the window's list (main_window_names.h), with its
// type; the facade takes nothing else, so a misspelt name or a wrong
// argument list does not compile, and a test checks every listed name
// against the window's QML root.

// Who writes a property. `read`: the window alone (the shell only reads
// it). `input`: the window and the shell both (a text field, a scroll
// position or a size the user moves and the shell restores, the notice
// line the window's own function fills). `write`: the shell alone. Only
// what the window writes is read back from it: the shell keeps what it
// alone writes in its own state, so a read of a `write` member does not
// compile.
enum class Access { read, input, write };

template <typename T, Access A>
struct Property {
  using Type = T;
  static constexpr Access access = A;
  static constexpr bool written = A != Access::read;
  static constexpr bool readable = A != Access::write;
  const char* name;
};

// A property name without its value type, for tables that move values
// generically. It is made only from a listed property.
class PropertyName {
 public:
  template <typename T, Access A>
  constexpr PropertyName(Property<T, A> property)  // NOLINT(google-explicit-constructor)
      : name_(property.name), written_(A != Access::read), readable_(A != Access::write) {}

  constexpr const char* name() const { return name_; }
  constexpr bool written() const { return written_; }
  // False for a member only the shell writes.
  constexpr bool readable() const { return readable_; }

 private:
  const char* name_;
  bool written_;
  bool readable_;
};

// A signal of the window: the shell installs a handler for it, and some
// are raised by the shell too.
template <typename... Args>
struct Callback {
  const char* name;
};

// A function of the window that the shell calls.
template <typename... Args>
struct Function {
  const char* name;
};

// A UI global as the window's own instance ("QueueState").
struct Global {
  const char* name;
};

// A property of one of the window's UI globals ("QueueState" `filter_text`),
// its value moved as a QVariant, for tables that move such values
// generically. It is made from a listed one (GlobalProperty).
struct GlobalPropertyName {
  Global global;
  const char* name;
  bool written;
  bool readable;

  // "Global.property": how messages and records name it.
  std::string key() const { return std::string(global.name) + "." + name; }
};

// A listed property of one of the window's UI globals: who writes it is
// part of its type, as for the window's own properties.
template <Access A>
struct GlobalProperty {
  static constexpr bool written = A != Access::read;
  static constexpr bool readable = A != Access::write;
  Global global;
  const char* name;

  constexpr operator GlobalPropertyName() const {  // NOLINT(google-explicit-constructor)
    return {global, name, written, readable};
  }
};

// One listed name, as the cross-check walks them.
struct ListedMember {
  enum class Kind { property, callback, function, global, global_property };
  Kind kind;
  std::string_view name;             // a global's property: "Global.property"
  QMetaType type;                    // a property's value type
  bool written = false;              // a property the shell writes
  std::vector<QMetaType> arguments;  // a callback's or function's arguments
  bool readable = true;              // a property the window writes
};

}  // namespace melvo::app
