// The wire listing: the wire table of each structure of the deck, in deck order, as tab-separated
// text, with every number written as the shortest text that reads back to the stored value.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "geometry/wire_table.h"
#include "shell/exit_status.h"
#include "shell/program_state.h"

namespace shell {

// Writes "# structure N", the header and one row per wire.
void write_structure_listing(std::ostream& out, int structure_number,
                             const geometry::WireTable& table);

// What a listing writes of each structure read: nothing to say, and the listing goes on, or the
// status that ends it there (the writer has told why on `err`).
using StructureWriter = std::function<std::optional<ExitStatus>(
    std::ostream& out, std::ostream& err, ProgramState& state)>;

// Reads every structure of the open deck up to the one that ends it (EN or the end of the file)
// and writes each. A deck error ends the listing with its message on `err`; the rows already
// written stand.
ExitStatus list_each_structure(ProgramState& state, const std::string& program, std::ostream& out,
                               std::ostream& err, const StructureWriter& write);

// The deck as a plain NEC-2 deck, structure after structure, as list_each_structure reads them.
ExitStatus list_expanded(ProgramState& state, const std::string& program, std::ostream& out,
                         std::ostream& err);

// The wire listing of every structure, as list_each_structure reads them.
ExitStatus list_wires(ProgramState& state, const std::string& program, std::ostream& out,
                      std::ostream& err);

}  // namespace shell
