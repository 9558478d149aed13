#include "app/windows/secondary_window_names.h"

namespace melvo::app {
namespace {

using Kind = ListedMember::Kind;

template <typename... Args>
std::vector<QMetaType> argument_types() {
  return {QMetaType::fromType<Args>()...};
}

#define MELVO_OWN_PROPERTY_ENTRY(name, type, access) \
  {Kind::property, #name, QMetaType::fromType<type>(), Access::access != Access::read, {}},
#define MELVO_OWN_FORWARDED_ENTRY(name, main_name) \
  {Kind::property, #name, QMetaType::fromType<decltype(mw::main_name)::Type>(), true, {}},
#define MELVO_OWN_CALLBACK_ENTRY(name, ...) {Kind::callback, #name, {}, false, argument_types<__VA_ARGS__>()},
#define MELVO_OWN_FUNCTION_ENTRY(name, ...) {Kind::function, #name, {}, false, argument_types<__VA_ARGS__>()},

std::vector<ListedMember> with_look(std::vector<ListedMember> members) {
  const std::vector<ListedMember> look = {MELVO_OWN_WINDOW_LOOK_PROPERTIES(MELVO_OWN_PROPERTY_ENTRY)
                                              MELVO_OWN_WINDOW_LOOK_FUNCTIONS(MELVO_OWN_FUNCTION_ENTRY)};
  members.insert(members.end(), look.begin(), look.end());
  return members;
}

std::vector<ListedMember> with_transport(std::vector<ListedMember> members) {
  const std::vector<ListedMember> transport = {MELVO_OWN_WINDOW_TRANSPORT_CALLBACKS(MELVO_OWN_CALLBACK_ENTRY)};
  members.insert(members.end(), transport.begin(), transport.end());
  return with_look(std::move(members));
}

}  // namespace

std::vector<ListedMember> compact_window_members() {
  return with_transport({MELVO_COMPACT_WINDOW_FORWARDED(MELVO_OWN_FORWARDED_ENTRY) MELVO_COMPACT_WINDOW_PROPERTIES(
      MELVO_OWN_PROPERTY_ENTRY) MELVO_COMPACT_WINDOW_CALLBACKS(MELVO_OWN_CALLBACK_ENTRY)});
}

std::vector<ListedMember> focus_window_members() {
  return with_transport({MELVO_FOCUS_WINDOW_FORWARDED(MELVO_OWN_FORWARDED_ENTRY) MELVO_FOCUS_WINDOW_PROPERTIES(
      MELVO_OWN_PROPERTY_ENTRY) MELVO_FOCUS_WINDOW_CALLBACKS(MELVO_OWN_CALLBACK_ENTRY)});
}

std::vector<ListedMember> notice_window_members() {
  return with_look({MELVO_NOTICE_WINDOW_PROPERTIES(MELVO_OWN_PROPERTY_ENTRY)
                        MELVO_NOTICE_WINDOW_CALLBACKS(MELVO_OWN_CALLBACK_ENTRY)});
}

}  // namespace melvo::app
