#!/usr/bin/env python3
"""Writes the table of spoken numbers that the multilingual number tests read.

Usage: make_spoken_numbers.py > tests/fixtures/spoken-numbers.tsv

Each line is: language code, the values spoken (space-separated), "must" or "may", and a sentence. The
sentence holds the values as number words: German, Spanish, French and Portuguese spelled by num2words (Debian's
python3-num2words, needed only to write the table again; the tests read the committed table), Swedish by the
small speller below. "must" says that every value is to come out as digits; "may" that the words may also stay
as spoken (a lone small number, an article). Either way no other number may come out.
"""

import sys

from num2words import num2words

NUMBERS = (
    list(range(0, 31))
    + list(range(31, 100, 4))
    + [100, 101, 110, 115, 120, 199, 200, 201, 250, 300, 333, 500, 512, 999]
    + [1000, 1001, 1010, 1100, 1234, 1500, 1999, 2000, 2024, 2099, 2100, 3500, 9999]
    + [10000, 12345, 100000, 250000, 999999, 1000000, 2000000, 2300000, 7654321]
)

# Sentences around a number: (template, whether the number must come out as digits whatever its size).
FRAMES = {
    "de": [("{}", False), ("Das kostet {} Euro", True), ("{} Prozent", True), ("Wir erwarten {} Gäste", False)],
    "es": [("{}", False), ("Cuesta {} euros", True), ("{} por ciento", True), ("Esperamos {} invitados", False)],
    "fr": [("{}", False), ("Ça coûte {} euros", True), ("{} pour cent", True), ("Nous attendons {} invités", False)],
    "pt": [("{}", False), ("Custa {} euros", True), ("{} por cento", True), ("Esperamos {} convidados", False)],
    "sv": [("{}", False), ("Det kostar {} kronor", True), ("{} procent", True), ("Vi väntar {} gäster", False)],
}

SV_ONES = ["noll", "ett", "två", "tre", "fyra", "fem", "sex", "sju", "åtta", "nio", "tio", "elva", "tolv",
           "tretton", "fjorton", "femton", "sexton", "sjutton", "arton", "nitton"]
SV_TENS = ["", "", "tjugo", "trettio", "fyrtio", "femtio", "sextio", "sjuttio", "åttio", "nittio"]


def swedish_below_thousand(n):
    words = ""
    if n >= 100:
        words += SV_ONES[n // 100] + "hundra"
        n %= 100
        if n == 0:
            return words
    if n < 20:
        return words + SV_ONES[n]
    return words + SV_TENS[n // 10] + (SV_ONES[n % 10] if n % 10 else "")


def swedish(n):
    """Swedish number words as they are written: fused below a million, the millions apart."""
    if n < 1000:
        return swedish_below_thousand(n)
    if n < 1000000:
        rest = n % 1000
        return swedish_below_thousand(n // 1000) + "tusen" + (swedish_below_thousand(rest) if rest else "")
    millions, rest = divmod(n, 1000000)
    head = "en miljon" if millions == 1 else swedish_below_thousand(millions) + " miljoner"
    return head + (" " + swedish(rest) if rest else "")


def spelled(n, lang):
    return swedish(n) if lang == "sv" else num2words(n, lang=lang)


def line(lang, values, must, sentence):
    return "\t".join([lang, " ".join(str(v) for v in values), "must" if must else "may", sentence])


# Spelled forms that stay as written: French «soixante et onze» puts two values of 10 or more in a row.
STAYS = {("fr", 71)}


def number_lines(lang):
    for n in NUMBERS:
        for frame, structured in FRAMES[lang]:
            # A lone number of up to fifteen stays a word; so may a one that is also the article.
            must = (structured or n > 15) and n != 1 and (lang, n) not in STAYS
            yield line(lang, [n], must, frame.format(spelled(n, lang)))


def clock_lines():
    for hour in range(0, 24):
        yield line("de", [hour], True, "Wir treffen uns um {} Uhr".format(spelled(hour, "de")))
        yield line("sv", [hour], True, "Vi ses klockan {}".format(spelled(hour, "sv")))
    for hour in (1, 2, 5, 9, 12, 20, 22, 23):
        for minutes in (5, 10, 15, 20, 25, 40, 45):
            yield line("de", [hour, minutes], True,
                       "um {} Uhr {}".format(spelled(hour, "de"), spelled(minutes, "de")))
            yield line("sv", [hour, minutes], True,
                       "klockan {} och {}".format(spelled(hour, "sv"), spelled(minutes, "sv")))
            yield line("fr", [hour, minutes], True,
                       "à {} heures {}".format(spelled(hour, "fr"), spelled(minutes, "fr")))
            yield line("es", [hour, minutes], True,
                       "a las {} y {}".format(spelled(hour, "es"), spelled(minutes, "es")))
            yield line("pt", [hour, minutes], True,
                       "às {} e {}".format(spelled(hour, "pt"), spelled(minutes, "pt")))
    for hour in range(2, 13):
        yield line("de", [hour - 1, 30], True, "um halb {}".format(spelled(hour, "de")))
        yield line("sv", [hour - 1, 30], True, "halv {}".format(spelled(hour, "sv")))


def date_lines():
    for day in range(1, 32):
        ordinal = num2words(day, lang="de", to="ordinal")
        yield line("de", [day], True, "am {}n Mai".format(ordinal))
        yield line("es", [day], True, "el {} de mayo".format(spelled(day, "es")))
        yield line("pt", [day], True, "o {} de maio".format(spelled(day, "pt")))
        yield line("fr", [day], day != 1, "le {} mai".format(spelled(day, "fr")))


# Numbers of one or two words before a hundred: a pair of longer ones («doscientos cincuenta» and «dos mil
# veinticuatro») can be one longer number as well («doscientos cincuenta y dos mil veinticuatro»).
PAIRS = [2, 7, 16, 20, 21, 30, 45, 99, 100]
OR_WORDS = {"de": "oder", "es": "o", "fr": "ou", "pt": "ou", "sv": "eller"}
AND_WORDS = {"de": "und", "es": "y", "fr": "et", "pt": "e", "sv": "och"}


def joined(a, b, connector, lang):
    """The one number that two numbers side by side also speak, when the second continues the first: a smaller
    number after a whole hundred, thousand or million («einhundert dreißig»), a one after a whole ten
    («treinta y dos»), in German a whole ten after a one and «und» («zwei und zwanzig»); French «cent» alone
    multiplies («deux cent»)."""
    if lang == "fr" and b == 100:
        return [a * 100]
    for scale in (1000000000, 1000000, 1000, 100):
        if a > 0 and a % scale == 0:
            return [a + b] if b < scale else []
    if a % 10 == 0 and a % 100 >= 20:
        return [a + b] if b < 10 else []
    whole_ten = 20 <= b <= 90 and b % 10 == 0
    return [a + b] if lang == "de" and connector and 0 < a < 10 and whole_ten else []


def pair_lines(lang):
    """Two numbers after «or», after «and» and side by side: each read alone, read as one where the second
    continues the first, or left as spoken."""
    for a in PAIRS:
        for b in PAIRS:
            first, second = spelled(a, lang), spelled(b, lang)
            yield line(lang, [a, b], a > 15 and b > 15, "{} {} {}".format(first, OR_WORDS[lang], second))
            yield line(lang, [a, b] + joined(a, b, True, lang), False,
                       "{} {} {}".format(first, AND_WORDS[lang], second))
            yield line(lang, [a, b] + joined(a, b, False, lang), False, "{} {}".format(first, second))


def main():
    lines = []
    for lang in ("de", "es", "fr", "pt", "sv"):
        lines.extend(number_lines(lang))
        lines.extend(pair_lines(lang))
    lines.extend(clock_lines())
    lines.extend(date_lines())
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
