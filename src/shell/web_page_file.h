// The web page of the structure a headless run has left on the screen, and its file: the view,
// framing, colours, selection and labels the run ended with, the wires as the deck has them, and
// the check's findings when they were asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "check/finding.h"
#include "console/platform_failure.h"
#include "output/booklet_page.h"
#include "output/web_page.h"
#include "shell/program.h"
#include "shell/program_state.h"

namespace shell {

inline constexpr const char* kWriteWebPage = "write web page";

struct WebPageOrigin {
  std::string deck_name;  // the deck's file name
  std::string deck_path;  // where it was read
  std::string comment;    // its first CM card's text
  std::string booklet;    // the booklet page to link back to; empty: none
  bool check = false;     // list the check's findings
  // The check's findings of the structure, where the caller has them already; otherwise the
  // structure is checked for the page.
  const std::vector<check::Finding>* findings = nullptr;
};

// The page of the structure in `state`; `facts` gives its number, wire count and extent. The
// page refers to the state's table and structure, which must outlive it.
output::WebPage web_page_of(const ProgramState& state, const ProgramInfo& info,
                            const WebPageOrigin& origin, const output::BookletPicture& facts);

// Writes the page whole or not at all; the failure, named as the page, when it cannot be.
std::optional<console::PlatformFailure> write_web_page(const output::WebPage& page,
                                                       const std::string& path);

}  // namespace shell
