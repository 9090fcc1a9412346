#pragma once

#include "Platform/Tray/MenuModel.h"

class QMenu;

namespace tessary::platform {

// Empties the menu and fills it with the model's rows: indentation as two em spaces per level, the key
// sequence shown beside the title, the tooltip on the action, a check mark for checked rows.
void fillMenu(QMenu& menu, const MenuModel& model);

} // namespace tessary::platform
