#include "report/Report.h"

// Implementation in progress.
