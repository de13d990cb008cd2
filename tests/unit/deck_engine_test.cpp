#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "deck/engine_deck.h"
#include "deck/engine_output.h"

namespace {

using deck::ProgramCard;

struct DeckCase {
  const char* name;
  std::vector<ProgramCard> program;
  std::optional<double> mhz;
  const char* text;
  bool excitation, print_left_out, execute_added;
};

TEST(EngineDeck, WrittenFromTheStructuresCards) {
  const std::vector<ProgramCard> geometry{{3, "GW", "GW 1 3 0 0 0 0 0 1 .01"}, {4, "GE", "GE 0"}};
  const DeckCase cases[] = {
      {"XQ added",
       {{5, "EX", "EX 0 1 2"}},
       {},
       "CE\nGW 1 3 0 0 0 0 0 1 .01\nGE 0\nEX 0 1 2\nXQ\nEN\n",
       true,
       false,
       true},
      {"RP executes",
       {{5, "EX", "EX 0 1 2"}, {6, "RP", "RP 0 1 1"}},
       {},
       "CE\nGW 1 3 0 0 0 0 0 1 .01\nGE 0\nEX 0 1 2\nRP 0 1 1\nEN\n",
       true,
       false,
       false},
      {"PT -1 and PT 0 left out, PT -2 kept",
       {{5, "PT", "PT -1"}, {6, "PT", "PT,0,1,2"}, {7, "PT", "PT -2"}, {8, "XQ", "XQ"}},
       {},
       "CE\nGW 1 3 0 0 0 0 0 1 .01\nGE 0\nPT -2\nXQ\nEN\n",
       false,
       true,
       false},
      {"FR replaced",
       {{5, "FR", "FR 0 3 0 0 7 .1"}, {6, "EX", "EX 0 1 2"}},
       14.25,
       "CE\nGW 1 3 0 0 0 0 0 1 .01\nGE 0\nFR 0 1 0 0 1.4250000000000000e+01 0\nEX 0 1 2\nXQ\nEN\n",
       true,
       false,
       true},
  };
  for (const DeckCase& c : cases) {
    const deck::EngineDeck written = deck::write_engine_deck(geometry, c.program, c.mhz);
    EXPECT_EQ(written.text, c.text) << c.name;
    EXPECT_EQ(written.has_excitation, c.excitation) << c.name;
    EXPECT_EQ(written.print_card_left_out, c.print_left_out) << c.name;
    EXPECT_EQ(written.execute_card_added, c.execute_added) << c.name;
  }
}

// The tables as nec2c prints them for a wire of two segments along Z from 0 to 1 m at 299.8 MHz
// (a wavelength of 1 m), then a second frequency that must not be read.
const char* const kOutput = R"(
                               --------- FREQUENCY --------
                                FREQUENCY : 2.9980E+02 MHz
                                WAVELENGTH: 1.0000E+00 Mtr

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    7     2  1.0000E+00  0.0000E+00  1.2424E-02 -3.0440E-03  7.5931E+01  1.8604E+01  1.2424E-02 -3.0440E-03  6.2120E-03


                           -------- CURRENTS AND LOCATION --------
                                  DISTANCES IN WAVELENGTHS

   SEG  TAG    COORDINATES OF SEGM CENTER     SEGM    ------------- CURRENT (AMPS) -------------
   No:  No:       X         Y         Z      LENGTH     REAL      IMAGINARY    MAGN        PHASE
     1    7    0.0000    0.0000    0.2500   0.50000  1.2371E-03 -4.4816E-04  1.3158E-03  -19.913
     2    7    0.0000   -0.0000    0.7500   0.50000  3.2381E-03 -1.1484E-03  3.4357E-03  -19.526

                               --------- FREQUENCY --------
                                FREQUENCY : 3.0000E+02 MHz
                                WAVELENGTH: 9.9933E-01 Mtr
   SEG  TAG    COORDINATES OF SEGM CENTER     SEGM    ------------- CURRENT (AMPS) -------------
   No:  No:       X         Y         Z      LENGTH     REAL      IMAGINARY    MAGN        PHASE
     1    7    0.0000    0.0000    0.2500   0.50000  9.0000E-03 -4.4816E-04  1.3158E-03  -19.913
)";

geometry::Nec2Structure two_segments(std::int32_t tag = 7, double top = 1.0) {
  geometry::Nec2Structure s;
  s.segments.push_back({0, 0, 0, 0, 0, top / 2, .001, tag});
  s.segments.push_back({0, 0, top / 2, 0, 0, top, .001, tag});
  s.wires.push_back({0, 2, false, {}});
  return s;
}

TEST(EngineOutput, ReadsTheFirstFrequencysTables) {
  std::string error;
  const auto results = deck::read_engine_output(kOutput, error);
  ASSERT_TRUE(results) << error;
  EXPECT_EQ(results->frequency_mhz, 299.8);
  EXPECT_EQ(results->wavelength, 1.0);
  ASSERT_EQ(results->feeds.size(), 1U);
  EXPECT_EQ(results->feeds[0].tag, 7);
  EXPECT_EQ(results->feeds[0].segment, 2);
  EXPECT_EQ(results->feeds[0].impedance_real.text, "7.5931E+01");
  EXPECT_EQ(results->feeds[0].impedance_imaginary.value, 18.604);
  ASSERT_EQ(results->currents.size(), 2U);
  EXPECT_EQ(results->currents[1].segment, 2);
  EXPECT_EQ(results->currents[1].magnitude.text, "3.4357E-03");
  EXPECT_EQ(results->currents[1].phase.value, -19.526);
  EXPECT_EQ(results->currents[1].z, 0.75);
  EXPECT_EQ(results->currents[0].real.text, "1.2371E-03");
  EXPECT_FALSE(results->patch_currents);
  EXPECT_EQ(deck::match_currents(*results, two_segments()), "");
}

TEST(EngineOutput, RefusesWhatItCannotRead) {
  const std::string table = kOutput;
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"", "it printed no frequency"},
      {"  FAULTY DATA CARD\n", "it printed no frequency"},
      {table.substr(0, table.find("CURRENTS AND")), "it printed no table of currents"},
      {std::string(table).replace(table.find("-19.526"), 7, "-19.5x6"),
       "line 18 of its output, in the table of currents, cannot be read: \"     2    7    0.0000 "
       "  -0.0000    0.7500   0.50000  3.2381E-03 -1.1484E-03  3.4357E-03  -19.5x6\""},
      {std::string(table).replace(table.find("WAVELENGTH"), 5, "WAVES"),
       "it printed no wavelength after the frequency"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(deck::read_engine_output(c.text, error));
    EXPECT_EQ(error, c.error);
  }
}

TEST(EngineOutput, MismatchedStructureIsReported) {
  std::string error;
  const auto results = deck::read_engine_output(kOutput, error);
  ASSERT_TRUE(results);
  geometry::Nec2Structure three = two_segments();
  three.segments.push_back(three.segments.back());
  const struct {
    geometry::Nec2Structure structure;
    const char* why;
  } cases[] = {
      {three, "its table of currents has 2 rows for the structure's 3 segments"},
      {two_segments(8), "its table of currents gives segment 1 the tag 7, the structure 8"},
      // A centre 0.3 mm off at a wavelength of 1 m is beyond the table's four decimals.
      {two_segments(7, 1.0006),
       "its table of currents puts segment 1 elsewhere than the "
       "structure does"},
      // One within them is not.
      {two_segments(7, 1.0001), ""},
  };
  for (const auto& c : cases) EXPECT_EQ(deck::match_currents(*results, c.structure), c.why);
}

TEST(EngineOutput, StandingWaveRatioOfWorkedValues) {
  EXPECT_EQ(deck::standing_wave_ratio(50, 0, 50), 1.0);
  EXPECT_NEAR(deck::standing_wave_ratio(100, 0, 50), 2.0, 1e-15);
  EXPECT_NEAR(deck::standing_wave_ratio(25, 0, 50), 2.0, 1e-15);
  // |G| = |j50 / (100 + j50)| = 1 / sqrt(5): SWR (sqrt(5) + 1) / (sqrt(5) - 1), the golden
  // ratio squared.
  EXPECT_NEAR(deck::standing_wave_ratio(50, 50, 50), 2.6180339887498949, 1e-14);
  EXPECT_TRUE(std::isinf(deck::standing_wave_ratio(0, 30, 50)));
}

}  // namespace
