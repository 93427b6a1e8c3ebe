/*
 * Puts the four registrations of tool scenes behind one call, so callers need not know the
 * separate modules.
 */
#include "tooling/tooling_registry.h"

#include "tooling/dev/dev_render_scene.h"
#include "tooling/dev/dev_scene.h"
#include "tooling/gallery/gallery_scene.h"
#include "tooling/gallery/theme_preview_scene.h"

void RegisterTooling() {
  RegisterDevScene();
  RegisterDevRenderScene();
  RegisterGalleryScenes();
  RegisterThemePreviewScenes();
}
