#pragma once
// Registers the template "Prefabs/GuideFinger" (see guide_finger.h for its coordinates).
void RegisterGuideFingerTemplate();
