// Stand-ins for the operations of app/later_services.h that have not arrived yet.
// Every one has arrived: the menu commands are in app/commands.cpp, the Preferences
// window, the version check and the help in their own files.
#include "app/later_services.h"
