#include "platform/grid/GridColumn.h"
