// What a loader of files reads: the encoding rule, the load check and its messages.
#pragma once

#include "app/files/FileBytesCheck.h"
#include "app/files/RefusalText.h"
#include "app/files/TextEncoding.h"
