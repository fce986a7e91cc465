// The whole public interface of the Tavistel sprite toolkit in one include: the application,
// its forms, controls and timers, bitmaps and canvases, the toolkit's frames, frame lists,
// sequences and sprites, the sprite box with its 3D settings, and starting a program on the
// backend chosen at start-up (the platform's window system, or headless for tests).
#pragma once

#include "tavistel/backends/Select.h"
#include "tavistel/backends/headless/HeadlessBackend.h"
#include "tavistel/platform/classes/Exceptions.h"
#include "tavistel/platform/forms/Application.h"
#include "tavistel/platform/forms/Button.h"
#include "tavistel/platform/forms/Form.h"
#include "tavistel/platform/forms/Image.h"
#include "tavistel/platform/forms/Label.h"
#include "tavistel/platform/forms/Screen.h"
#include "tavistel/platform/forms/Timer.h"
#include "tavistel/platform/graphics/Bitmap.h"
#include "tavistel/platform/graphics/Canvas.h"
#include "tavistel/platform/graphics/Color.h"
#include "tavistel/platform/graphics/Rect.h"
#include "tavistel/toolkit/Sprframe.h"
#include "tavistel/toolkit/Spritbox.h"
#include "tavistel/toolkit/Spriteob.h"
#include "tavistel/toolkit/Sprsqnce.h"
#include "tavistel/toolkit/ToolkitClasses.h"
