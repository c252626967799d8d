// A question the stand-in asks even in a silent run, as an NSIS installer does with a message box
// that has no silent default: set NYXOL_INSTALLER_ASK=1 and "/S" shows it before installing.
#pragma once

namespace nyxol::payload {

// Shows the question and waits for its answer when the environment asks for it and there is a
// display; otherwise does nothing.
void ask_when_told(int& argc, char**& argv);

}  // namespace nyxol::payload
