#include "app/main_window/main_window_names.h"

#include "main/main_window_handlers.h"

namespace melvo::app {
namespace {

template <typename... Args>
std::vector<QMetaType> argument_types() {
  return {QMetaType::fromType<Args>()...};
}

}  // namespace

std::vector<ListedMember> main_window_members() {
  using Kind = ListedMember::Kind;
  return {
#define MELVO_PROPERTY_ENTRY(name, type, access) \
  {Kind::property,                               \
   #name,                                        \
   QMetaType::fromType<type>(),                  \
   Access::access != Access::read,               \
   {},                                           \
   Access::access != Access::write},
#define MELVO_CALLBACK_ENTRY(name, ...) {Kind::callback, #name, {}, false, argument_types<__VA_ARGS__>()},
#define MELVO_FUNCTION_ENTRY(name, ...) {Kind::function, #name, {}, false, argument_types<__VA_ARGS__>()},
#define MELVO_GLOBAL_ENTRY(name) {Kind::global, #name, {}, false, {}},
#define MELVO_GLOBAL_PROPERTY_ENTRY(global, space, name, access) \
  {Kind::global_property, #global "." #name, {}, Access::access != Access::read, {}, Access::access != Access::write},
      MELVO_MAIN_WINDOW_PROPERTIES(MELVO_PROPERTY_ENTRY) MELVO_MAIN_WINDOW_CALLBACKS(MELVO_CALLBACK_ENTRY)
          MELVO_MAIN_WINDOW_FUNCTIONS(MELVO_FUNCTION_ENTRY) MELVO_MAIN_WINDOW_GLOBALS(MELVO_GLOBAL_ENTRY)
#undef MELVO_PROPERTY_ENTRY
#undef MELVO_CALLBACK_ENTRY
#undef MELVO_FUNCTION_ENTRY
#undef MELVO_GLOBAL_ENTRY
#undef MELVO_GLOBAL_PROPERTY_ENTRY
  };
}

}  // namespace melvo::app
