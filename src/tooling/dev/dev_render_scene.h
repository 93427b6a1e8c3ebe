#pragma once
// "DevRender": a development scene that shows what the renderer and interface layer can do — sprites
// plain, mirrored, glowing, grey and dissolving, a frame animation, particles, texts in the four
// languages and a button — and reacts to taps: the coin flies to the tap and bursts into sparks.

void RegisterDevRenderScene();
