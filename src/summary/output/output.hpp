// output.hpp -- the face of output/: the writers of a result: its members, JSON and field text.
// Other folders include this header only.
#pragma once

#include "result_members.hpp"
#include "json_output.hpp"
#include "field_selection.hpp"
#include "field_text.hpp"
