// The framework: our own small layer of application, window and dialog classes over Win32.
#pragma once

#include "framework/button.h"
#include "framework/combo_box.h"
#include "framework/data_exchange.h"
#include "framework/dialog.h"
#include "framework/dlg_item_int.h"
#include "framework/message_map.h"
#include "framework/object.h"
#include "framework/paint_dc.h"
#include "framework/win_app.h"
#include "framework/wnd.h"
