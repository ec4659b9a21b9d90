#include "engine/store/Persist.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

EM_JS(void, hr_persist_data_files, (), {
  if (Module['hornrushPersist']) Module['hornrushPersist']();
});
#endif

namespace hr {

void PersistDataFiles() {
#ifdef __EMSCRIPTEN__
  hr_persist_data_files();
#endif
}

}  // namespace hr
