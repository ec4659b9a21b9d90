#include "engine/store/Persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// JavaScript, not C++: kept from the layout tool, which would break its arrows and literals.
// clang-format off
EM_JS(void, hr_persist_data_files, (), {
  if (Module['hornrushPersist']) Module['hornrushPersist']();
});
// clang-format on
#endif

namespace hr {

void PersistDataFiles() {
#ifdef __EMSCRIPTEN__
  hr_persist_data_files();
#endif
}

}  // namespace hr
