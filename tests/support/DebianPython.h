#pragma once

#include <QString>

// Debian's own python3 (/usr/bin), where Debian's Python packages such as python3-pyftpdlib
// are installed; another python3 earlier on the PATH (pyenv, a virtual environment) may lack
// them. Falls back to the PATH's python3; empty when there is none.
QString debianPython();
