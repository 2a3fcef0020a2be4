// Headers every GUI test parses: the plain set and the toolkit. Precompiled once per tree.
#pragma once
#include "test_pch_plain.h"
#include <wx/wx.h>
