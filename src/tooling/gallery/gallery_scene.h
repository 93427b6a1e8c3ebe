#pragma once
// The content gallery of the development build: every sprite, animation and effect on pages, and every
// sound as a button that plays it. "Gallery" opens on the first page, "Gallery/<Group>" on a group's.

void RegisterGalleryScenes();
