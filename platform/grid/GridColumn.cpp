#include "GridColumn.h"
