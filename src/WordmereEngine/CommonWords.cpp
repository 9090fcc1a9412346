#include "WordmereEngine/CommonWords.h"

#include "WordmereEngine/UnicodeStringHash.h"
#include "WordmereEngine/UnicodeText.h"

#include <algorithm>
#include <unordered_set>

namespace wordmere::CommonWords {

namespace {

// The words grouped by theme, one theme a line; a word may stand in several lines.
constexpr std::string_view listing
    = "the be to of and a in that have i it for not on with he as you do at this but his by from they "
      "we say her she or an will my one all would there their what so up out if about who get which go "
      "me when make can like time no just him know take people into year your good some could them see "
      "other than then now look only come its over think also back after use two how our work first "
      "well way even new want because any these give day most us is was are were been being has had "
      "did done said made went gone came seen known got find found tell told ask asked feel felt try "
      "tried leave left call called\n"
      "man men woman women child children person life world hand hands part place case week company "
      "system program question government number night point home water room mother father area money "
      "story fact month lot right study book eye eyes job word words business issue side kind head "
      "house service friend power hour game line end member law car city community name president team "
      "minute idea kid body information back parent face others level office door health art war "
      "history party result change morning reason research girl guy moment air teacher force education "
      "foot boy\n"
      "small large big little long great high low old young bad early late important few public same "
      "able human local sure best free true federal international full special easy clear recent "
      "certain personal open red difficult available likely short single medical current wrong private "
      "past foreign fine common poor natural significant similar hot dead central happy serious ready "
      "simple left physical general environmental financial blue democratic dark various entire close "
      "legal religious cold final main green nice huge popular traditional cultural\n"
      "thing school state family student group country problem\n"
      "keep provide hold turn bring begin follow show let mean set put help talk start might hear play "
      "run move live believe happen write sit stand lose pay meet include continue learn lead "
      "understand watch stop create speak read allow add spend grow offer remember love consider "
      "appear buy wait serve die send expect build stay fall cut reach kill remain suggest raise pass "
      "sell require report decide pull return explain hope develop carry break receive agree support "
      "hit produce eat cover catch draw choose\n"
      "while although though since unless until where before whom whose why here once again always "
      "never often sometimes usually maybe perhaps very really quite rather too almost still yet "
      "already soon later today tomorrow yesterday above below under\n"
      "down inside near off outside throughout underneath\n"
      "three four five six seven eight nine ten eleven twelve thirteen fourteen fifteen sixteen "
      "seventeen eighteen nineteen twenty thirty forty fifty sixty seventy eighty ninety hundred "
      "thousand million billion second third fourth fifth sixth seventh eighth ninth tenth last next\n"
      "monday tuesday wednesday thursday friday saturday sunday january february march april may june "
      "july august september october november december weekend weekday daily weekly monthly yearly "
      "tonight afternoon evening midnight noon\n"
      "orange yellow purple pink brown gray grey gold silver\n"
      "son daughter brother sister uncle aunt cousin grandmother grandfather husband wife baby kid "
      "neighbor\n"
      "listen teach forget describe answer imagine wonder guess matter become sound taste smell touch\n"
      "kitchen bathroom bedroom building college university store shop market street road town village "
      "nation\n"
      "food bread milk coffee tea juice fruit apple banana meat fish rice bean vegetable dinner lunch "
      "breakfast meal\n"
      "ear nose mouth tooth teeth hair neck shoulder arm finger leg knee heart blood bone skin\n"
      "dog cat bird horse cow pig sheep chicken duck lion tiger bear mouse rabbit snake fly bee ant "
      "spider\n"
      "price cost save bank account dollar cent bill coin cheap expensive rich poor\n"
      "sad angry afraid tired sleepy hungry thirsty sick healthy weak brave calm quiet loud proud "
      "sorry glad\n"
      "light sun moon star sky cloud rain snow wind storm fire earth ground stone rock sand sea ocean "
      "lake river mountain hill tree flower grass leaf wood\n"
      "exam test grade class lesson course subject paper pencil pen desk chair board note homework "
      "degree\n"
      "cloud read reed lead led sea see meet meat week weak wait weight hour our knight night write "
      "right rite would wood road rode piece peace\n"
      "finish arrive enter exit rest jump climb rise lie sleep wake\n"
      "phone email message reply chat visit invite join share post comment\n"
      "task project plan goal meeting deadline manager client customer product sales\n"
      "hate enjoy prefer need wish dream fear worry care mind\n"
      "better worse worst more less least much many\n"
      "yes okay fine wrong false fake different another each every none both either neither";

const std::unordered_set<icu::UnicodeString, UnicodeStringHash>& words()
{
    static const std::unordered_set<icu::UnicodeString, UnicodeStringHash> set = [] {
        std::unordered_set<icu::UnicodeString, UnicodeStringHash> result;
        std::size_t start = 0;
        while (start < listing.size()) {
            const std::size_t end = std::min(listing.find_first_of(" \n", start), listing.size());
            if (end > start) {
                result.insert(unicode::fromUtf8(listing.substr(start, end - start)));
            }
            start = end + 1;
        }
        return result;
    }();
    return set;
}

} // namespace

bool contains(const icu::UnicodeString& key)
{
    return words().contains(key);
}

bool contains(std::string_view key)
{
    return contains(unicode::fromUtf8(key));
}

} // namespace wordmere::CommonWords
