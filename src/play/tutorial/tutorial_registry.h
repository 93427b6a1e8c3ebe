#pragma once
// The lesson's templates and its section of the scripted-play report.
void RegisterTutorial();
