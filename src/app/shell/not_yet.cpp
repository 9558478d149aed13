#include "app/shell/not_yet.h"

namespace melvo::app::not_yet {

void spawn_first_use_report() {}

}  // namespace melvo::app::not_yet
