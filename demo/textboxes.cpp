/*
 * Builds the townsfolk's talk as a table indexed by Box number. The vector gets its full size
 * first because each box is then filled through a reference into it, and growing it afterwards
 * would leave those references dangling.
 */
#include "demo/textboxes.hpp"

#include "demo/demo_game.hpp"
#include "demo/maps.hpp"

namespace demo {

std::vector<gamekit::Textbox> demo_textboxes() {
    // Slot 0 keeps the default Textbox, so a Box value can be used directly as an index.
    std::vector<gamekit::Textbox> boxes(kBoxCount);

    gamekit::Textbox& welcome = boxes[kBoxElderWelcome];
    welcome.lines = {"Welcome to Willowby, traveller!", "", "The well is older than the town,",
                     "and the fountain older than the well."};
    welcome.after_tag = -1;
    welcome.after = kBoxElderWarning;

    gamekit::Textbox& warning = boxes[kBoxElderWarning];
    warning.lines = {"Keep out of the purple bog in the", "south-east: it bites at every step.", "",
                     "The gate in the south wall is locked.", "The key? Lost in a garden, they say."};

    gamekit::Textbox& baker = boxes[kBoxBaker];
    baker.lines = {"Fresh from the oven, and from the", "orchard too. Have an apple, ${C0}!"};
    baker.opaque = true;
    baker.position = 26;
    baker.shrink = 10;

    gamekit::Textbox& bree = boxes[kBoxBree];
    bree.lines = {"Bree: I know every street of this", "town. Shall I come along?"};
    bree.show_choices = true;
    bree.choices = {"Yes, come!", "Not yet"};
    // Matched to choices by position: "Yes, come!" goes with kTagBreeJoined, "Not yet" with 0.
    bree.choice_tags = {kTagBreeJoined, 0};
    bree.hero_tag = kTagBreeJoined;
    bree.hero = kHeroBree + 1;
    return boxes;
}

}  // namespace demo
