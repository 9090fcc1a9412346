#include "Pages/ModelsPageSources.h"
