/** @file ContentLoader.cpp The content files' readers, and the templates made from what they read. */
#include "app/ContentLoader.h"

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/BusTemplate.h"
#include "app/art/FigureArt.h"
#include "app/ContentFiles.h"
#include "app/ContentValidator.h"
#include "app/art/StopArt.h"
#include "engine/math/Quaternion.h"
#include "engine/media/Animation.h"
#include "engine/media/AnimationClip.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CarController.h"
#include "engine/runtime/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "engine/sound/AudioLibrary.h"
#include "level/AnimatedPerson.h"
#include "level/HitTrigger.h"
#include "level/Level.h"
#include "level/ParkingSpotTrigger.h"

using json = nlohmann::json;

namespace {

// Only to learn where a text stops being JSON: the DOM parser without exceptions does not say.
struct ErrorFinder : json::json_sax_t {
    // These handlers accept what they are given and keep none of it. Returning true tells the
    // parser to go on, so the run ends at the first error or at the end of the text.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t&) override { return true; }
    bool string(string_t&) override { return true; }
    bool binary(binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // Returning false stops the parse here, so where and lastToken describe the first break in the
    // text and are not overwritten by a later one.
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception&) override {
        where = position;
        lastToken = token;
        return false;
    }
    // Stays 0 when no error was reported, so ReadFile tests for that before it subtracts one.
    std::size_t where = 0;
    std::string lastToken;
};

// The words are phrased to fit between "is " and ", expected ...". The three number kinds share
// one wording, so 2.5 given for a whole number reads "is a number, expected a whole number". The
// default case takes the remaining kinds, such as binary.
const char* TypeWord(const json& value) {
    switch (value.type()) {
    case json::value_t::null:
        return "null";
    case json::value_t::object:
        return "an object";
    case json::value_t::array:
        return "an array";
    case json::value_t::string:
        return "a string";
    case json::value_t::boolean:
        return "true or false";
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
    case json::value_t::number_float:
        return "a number";
    default:
        return "something else";
    }
}

// Checked access to one file: each accessor reports what it cannot read, at its JSON pointer, and leaves the
// target unchanged, so reading goes on and every problem of the file is listed.
class Reader {
public:
    // The file name is kept by value, but the problem list is only referred to, so the list must
    // outlive the reader. ReadFile passes the loader's own problems_.
    Reader(std::string file, std::vector<ContentError>& problems)
        : file_(std::move(file)), problems_(problems) {}

    // Only records the problem; the caller decides whether to go on. An empty place means the file
    // as a whole.
    void Fail(const std::string& place, std::string what) {
        problems_.push_back({file_, place, std::move(what)});
    }

    // Places are built from the root outward, and the root itself is the empty string. At("",
    // "buses") gives "/buses", index 2 of that gives "/buses/2", and the key "paints" then gives
    // "/buses/2/paints". The key is joined as it stands, with no escaping.
    static std::string At(const std::string& place, const std::string& key) { return place + "/" + key; }
    static std::string At(const std::string& place, std::size_t index) {
        return place + "/" + std::to_string(index);
    }

    // The member, or null: reported when required and absent, or when it is there but not `kind`.
    const json* Member(const json& object, const std::string& place, const char* key, json::value_t kind,
                       const char* kindWord, bool required) {
        // Find reports an absent member and the test below reports a wrong kind, so one member
        // gives at most one problem. The kind must match exactly, and JSON numbers come in three
        // kinds, which is why Float and Int go through Find instead. A JSON null counts as
        // present, so even an optional member written as null is reported.
        const json* found = Find(object, place, key, required, kindWord);
        if (found != nullptr && found->type() != kind) {
            Fail(At(place, key), std::string("is ") + TypeWord(*found) + ", expected " + kindWord);
            return nullptr;
        }
        return found;
    }
    // The pointer leads into the parsed document and is good only while that document lives, which
    // is until ReadFile returns.
    const json* Object(const json& object, const std::string& place, const char* key, bool required = true) {
        return Member(object, place, key, json::value_t::object, "an object", required);
    }
    // An empty array is a valid result, not null, so callers that need at least one element must
    // test for that themselves.
    const json* Array(const json& object, const std::string& place, const char* key, bool required = true) {
        return Member(object, place, key, json::value_t::array, "an array", required);
    }
    // A false result covers absent, optional and wrongly typed members alike. Since out is written
    // only on success, whatever the caller put there beforehand serves as the default.
    bool String(const json& object, const std::string& place, const char* key, std::string& out,
                bool required = true) {
        const json* value = Member(object, place, key, json::value_t::string, "a string", required);
        if (value == nullptr) {
            return false;
        }
        out = value->get_ref<const std::string&>();
        return true;
    }
    // Takes only the JSON words true and false; 0, 1 or "true" in quotes is reported as the wrong
    // type.
    bool Bool(const json& object, const std::string& place, const char* key, bool& out,
              bool required = true) {
        const json* value = Member(object, place, key, json::value_t::boolean, "true or false", required);
        if (value == nullptr) {
            return false;
        }
        out = value->get<bool>();
        return true;
    }
    // An optional number that is absent gives false without a problem. Callers lean on this: they
    // test a range only after true, so a missing or unreadable number does not get a second
    // message.
    bool Float(const json& object, const std::string& place, const char* key, float& out,
               bool required = true) {
        const json* value = Find(object, place, key, required, "a number");
        return value != nullptr && FloatValue(*value, At(place, key), out);
    }
    // Same contract as Float, but the value must be written as a whole number; see IntValue for
    // the forms it takes.
    bool Int(const json& object, const std::string& place, const char* key, int& out, bool required = true) {
        const json* value = Find(object, place, key, required, "a whole number");
        return value != nullptr && IntValue(*value, At(place, key), out);
    }
    bool FloatValue(const json& value, const std::string& place, float& out) {
        if (!value.is_number()) {
            Fail(place, std::string("is ") + TypeWord(value) + ", expected a number");
            return false;
        }
        // Read as a double first, so the limit is tested on the value before it is narrowed to
        // float. The limit itself is allowed: 1000000000 passes and 1000000001 does not.
        const double number = value.get<double>();
        if (!std::isfinite(number) || std::fabs(number) > 1.0e9) {
            Fail(place, "is out of range");
            return false;
        }
        out = static_cast<float>(number);
        return true;
    }
    bool IntValue(const json& value, const std::string& place, int& out) {
        // True for the signed and the unsigned kind. The parser stores 3.0 as a floating-point
        // number, so 3.0 falls through to the message at the end although its value is whole.
        if (value.is_number_integer()) {
            // Unsigned values beyond int64 read as negative through get<long long>; the unsigned check keeps
            // them out.
            if (value.is_number_unsigned() && value.get<unsigned long long>() > 1000000000ULL) {
                Fail(place, "is out of range");
                return false;
            }
            // Whatever gets here fits a long long: negative numbers are stored as signed, and
            // unsigned ones above the limit have already been turned away.
            const long long number = value.get<long long>();
            // Catches the negative side, such as -2000000000, which the unsigned test above does
            // not see. The bounds lie inside a 32-bit int, so the cast below cannot change the
            // value.
            if (number < -1000000000LL || number > 1000000000LL) {
                Fail(place, "is out of range");
                return false;
            }
            out = static_cast<int>(number);
            return true;
        }
        Fail(place, std::string("is ") + TypeWord(value) + ", expected a whole number");
        return false;
    }
    // [x, y, z], or [x, z] on the ground.
    bool Point(const json& value, const std::string& place, engine::Vector3& out) {
        if (!value.is_array() || (value.size() != 2 && value.size() != 3)) {
            Fail(place, std::string("is ") + TypeWord(value) + ", expected [x, z] or [x, y, z]");
            return false;
        }
        // Collected in a local array so that out stays untouched when a later component fails. The
        // middle entry starts at 0 and keeps that height for a point on the ground.
        float parts[3] = {0.0f, 0.0f, 0.0f};
        const bool flat = value.size() == 2;
        for (std::size_t i = 0; i < value.size(); ++i) {
            // For two numbers the second goes to slot 2 instead of slot 1: [12, 30] becomes x 12,
            // y 0, z 30. With three numbers each index is its own slot. The first component that
            // cannot be read ends the point, so one bad point gives one problem.
            if (!FloatValue(value[i], At(place, i), parts[flat && i == 1 ? 2 : i])) {
                return false;
            }
        }
        out = {parts[0], parts[1], parts[2]};
        return true;
    }
    // Goes through Find and not Array, so that a wrong type is described by the other Point with
    // both accepted forms.
    bool Point(const json& object, const std::string& place, const char* key, engine::Vector3& out,
               bool required = true) {
        const json* value = Find(object, place, key, required, "[x, z] or [x, y, z]");
        return value != nullptr && Point(*value, At(place, key), out);
    }
    // [r, g, b] or [r, g, b, a], each 0..1.
    bool Colour(const json& object, const std::string& place, const char* key, engine::Color& out,
                bool required = true) {
        const json* value = Find(object, place, key, required, "[r, g, b]");
        if (value == nullptr) {
            return false;
        }
        const std::string at = At(place, key);
        if (!value->is_array() || (value->size() != 3 && value->size() != 4)) {
            Fail(at, std::string("is ") + TypeWord(*value) + ", expected [r, g, b] or [r, g, b, a]");
            return false;
        }
        // Alpha starts at 1, so a colour of three numbers is opaque.
        float parts[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        for (std::size_t i = 0; i < value->size(); ++i) {
            if (!FloatValue((*value)[i], At(at, i), parts[i])) {
                return false;
            }
            // Tested one component at a time so that the problem points at the exact entry, such
            // as "/packs/0/color/2". The colour is dropped as a whole then, and out keeps its
            // former value.
            if (parts[i] < 0.0f || parts[i] > 1.0f) {
                Fail(At(at, i), "is outside 0..1");
                return false;
            }
        }
        out = engine::Color(parts[0], parts[1], parts[2], parts[3]);
        return true;
    }
    // A name out of `names`; reported with the names allowed.
    template <class Enum, std::size_t N>
    bool Name(const json& object, const std::string& place, const char* key,
              const std::pair<const char*, Enum> (&names)[N], Enum& out, bool required = true) {
        // The table's size is taken from the array itself, so a new entry needs no count changed
        // elsewhere.
        std::string text;
        if (!String(object, place, key, text, required)) {
            return false;
        }
        std::string allowed;
        // The comparison is exact, capitals included. The list of allowed names grows during the
        // same pass, so it is complete just when the loop ends without a match.
        for (const auto& [name, value] : names) {
            if (text == name) {
                out = value;
                return true;
            }
            allowed += allowed.empty() ? name : std::string(", ") + name;
        }
        // A block shape of "cone" is reported as "cone" in quotes, followed by: is none of box,
        // cylinder.
        Fail(At(place, key), "\"" + text + "\" is none of " + allowed);
        return false;
    }

private:
    const json* Find(const json& object, const std::string& place, const char* key, bool required,
                     const char* kindWord) {
        // Gives null without a report, as there is no member to name. The readers do not rely on
        // this: ReadFile tests the root and ForEachObject tests each element before anything asks
        // for members.
        if (!object.is_object()) {
            return nullptr;
        }
        auto found = object.find(key);
        if (found == object.end()) {
            // Absence is a problem only for a required member; for an optional one the null simply
            // tells the caller to keep its default.
            if (required) {
                Fail(At(place, key), std::string("missing; expected ") + kindWord);
            }
            return nullptr;
        }
        // The address of the value inside the document, not of a copy, so it shares the document's
        // lifetime.
        return &*found;
    }

    // Copied into each problem, so a problem still names its file after the reader is gone.
    std::string file_;
    // Shared by the readers of successive files, so the problems of a whole load gather in one
    // list.
    std::vector<ContentError>& problems_;
};

// The elements of a top-level array member, each with its pointer; reports a member that is not an object.
template <class Each>
void ForEachObject(Reader& reader, const json* array, const std::string& place, Each each) {
    // A null array was already reported by Reader::Array if it was required, so callers can pass
    // its result straight in.
    if (array == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < array->size(); ++i) {
        const std::string at = Reader::At(place, i);
        // A bad element is skipped but still counted, so the pointers of those after it match the
        // file. The list filled by the callback does fall out of step with the file then, but a
        // problem has been recorded and LoadTexts returns false.
        if (!(*array)[i].is_object()) {
            reader.Fail(at, std::string("is ") + TypeWord((*array)[i]) + ", expected an object");
            continue;
        }
        each((*array)[i], at);
    }
}

// Both members are optional: whatever cost and lock state the caller's object was created with
// stays when the file is silent. Shared by buses, their paints and drivers.
void ReadCostAndLock(Reader& reader, const json& object, const std::string& at, int& cost, bool& unlocked) {
    reader.Int(object, at, "cost", cost, false);
    reader.Bool(object, at, "unlocked", unlocked, false);
}

// --- difficulties.json -------------------------------------------------------------------------------------

void ReadDifficulties(Reader& reader, const json& root, ContentSet& content) {
    ForEachObject(reader, reader.Array(root, "", "difficulties"), "/difficulties",
                  [&](const json& item, const std::string& at) {
                      ContentSet::DifficultyData data;
                      // Levels share this one object: MakeLevel copies the pointer, so levels
                      // naming the same difficulty see the same values.
                      data.asset = std::make_shared<Difficulty>();
                      Difficulty& d = *data.asset;
                      reader.String(item, at, "id", data.id);
                      reader.Float(item, at, "startingHappiness", d.startingHappiness);
                      // Reads one object of the form {"gold": .., "happiness": ..} into two
                      // separate fields. Both numbers are required once the object is there; a
                      // missing object gives a single problem and not two more for its contents.
                      const auto amounts = [&](const char* key, int& gold, float& happiness) {
                          if (const json* pair = reader.Object(item, at, key)) {
                              reader.Int(*pair, Reader::At(at, key), "gold", gold);
                              reader.Float(*pair, Reader::At(at, key), "happiness", happiness);
                          }
                      };
                      amounts("redLight", d.goldPenaltyForRidingThroughRedLight,
                              d.happinessPenaltyForRidingThroughRedLight);
                      amounts("hardBrake", d.goldPenaltyForHardBreak, d.happinessPenaltyForHardBreak);
                      amounts("late", d.goldPenaltyForArrivingTooLate, d.happinessPenaltyForArrivingTooLate);
                      amounts("inTime", d.goldRewardForArrivingInTime, d.happinessRewardForArrivingInTime);
                      // Bands keep the order of the file; they are neither sorted nor compared
                      // here.
                      ForEachObject(reader, reader.Array(item, at, "bands"), Reader::At(at, "bands"),
                                    [&](const json& band, const std::string& bandAt) {
                                        Difficulty::HappinessLevel level;
                                        reader.Float(band, bandAt, "border", level.happinessBorder);
                                        reader.Float(band, bandAt, "multiplier", level.happinessMultiplier);
                                        d.happinessLevels.push_back(level);
                                    });
                      // Added even when some fields could not be read. Whether the content may be
                      // used is told by the list of problems, not by what stands in the set.
                      content.difficulties.push_back(std::move(data));
                  });
}

// --- buses.json --------------------------------------------------------------------------------------------

void ReadTuning(Reader& reader, const json& item, const std::string& at, engine::CarTuning& tuning) {
    // The whole object is optional, and so are its members, so a bus may override a single number
    // and keep the rest of the tuning it came with.
    const json* object = reader.Object(item, at, "tuning", false);
    if (object == nullptr) {
        return;
    }
    const std::string place = Reader::At(at, "tuning");
    // Pairs each key with the address of the field it fills, so a new number needs one line here
    // and no code below. The pointers refer to the caller's tuning and are used only within this
    // call.
    const std::pair<const char*, float*> numbers[] = {
        {"mass", &tuning.mass},
        {"idleRpm", &tuning.idleRpm},
        {"maxRpm", &tuning.maxRpm},
        {"reverseRatio", &tuning.reverseRatio},
        {"finalDriveRatio", &tuning.finalDriveRatio},
        {"drivetrainEfficiency", &tuning.drivetrainEfficiency},
        {"shiftUpRpm", &tuning.shiftUpRpm},
        {"shiftDownRpm", &tuning.shiftDownRpm},
        {"shiftPause", &tuning.shiftPause},
        {"topSpeedKmh", &tuning.topSpeedKmh},
        {"reverseTopSpeedKmh", &tuning.reverseTopSpeedKmh},
        {"throttleRate", &tuning.throttleRate},
        {"brakeRate", &tuning.brakeRate},
        {"brake", &tuning.brake},
        {"handbrakeTorque", &tuning.handbrakeTorque},
        {"reverseDelay", &tuning.reverseDelay},
        {"standstillKmh", &tuning.standstillKmh},
        {"maxSteerAngle", &tuning.maxSteerAngle},
        {"highSpeedSteerAngle", &tuning.highSpeedSteerAngle},
        {"steerFadeSpeedKmh", &tuning.steerFadeSpeedKmh},
        {"steerRate", &tuning.steerRate},
        {"steerReturnRate", &tuning.steerReturnRate},
        {"suspensionRestLength", &tuning.suspensionRestLength},
        {"suspensionTravel", &tuning.suspensionTravel},
        {"suspensionStiffness", &tuning.suspensionStiffness},
        {"dampingCompression", &tuning.dampingCompression},
        {"dampingRelaxation", &tuning.dampingRelaxation},
        {"maxSuspensionForce", &tuning.maxSuspensionForce},
        {"grip", &tuning.grip},
        {"rollInfluence", &tuning.rollInfluence},
        {"rollingResistance", &tuning.rollingResistance},
        {"dragArea", &tuning.dragArea},
    };
    for (const auto& [key, target] : numbers) {
        reader.Float(*object, place, key, *target, false);
    }
    // Tested on the resulting value, whether the file gave it or it was there before.
    if (tuning.mass <= 0.0f) {
        reader.Fail(Reader::At(place, "mass"), "must be above 0");
    }
    reader.Point(*object, place, "centerOfMass", tuning.centerOfMass, false);
    if (const json* ratios = reader.Array(*object, place, "gearRatios", false)) {
        // Cleared only once the file is known to hold the array, so a list in the file replaces
        // the gears already there instead of adding to them. Without the key they stay.
        tuning.gearRatios.clear();
        for (std::size_t i = 0; i < ratios->size(); ++i) {
            float ratio = 0.0f;
            // An unreadable ratio is reported at its own index and left out, and reading goes on
            // with the next.
            if (reader.FloatValue((*ratios)[i], Reader::At(Reader::At(place, "gearRatios"), i), ratio)) {
                tuning.gearRatios.push_back(ratio);
            }
        }
        // Catches an empty array, and also one with no readable entry, which then gets this
        // message on top of those for its entries.
        if (tuning.gearRatios.empty()) {
            reader.Fail(Reader::At(place, "gearRatios"), "has no gear");
        }
    }
    if (const json* curve = reader.Array(*object, place, "torqueCurve", false)) {
        tuning.torqueCurve.clear();
        const std::string curveAt = Reader::At(place, "torqueCurve");
        for (std::size_t i = 0; i < curve->size(); ++i) {
            engine::Vector3 point;
            // [1400, 900] is read as x 1400, y 0, z 900, and the two outer parts make the curve
            // point. Points stay in file order.
            if (reader.Point((*curve)[i], Reader::At(curveAt, i), point)) {
                // [rpm, torque] reads as a ground point, x and z.
                tuning.torqueCurve.push_back({point.x, point.z});
            }
        }
    }
    if (const json* wheels = reader.Array(*object, place, "wheels", false)) {
        // As with the gears, wheels in the file replace the whole set; a single wheel cannot be
        // overridden on its own.
        tuning.wheels.clear();
        ForEachObject(reader, wheels, Reader::At(place, "wheels"),
                      [&](const json& wheel, const std::string& wheelAt) {
                          engine::WheelSetup setup;
                          // The position is the one thing a wheel must state. The radius and the
                          // three flags keep the defaults of WheelSetup when left out.
                          reader.Point(wheel, wheelAt, "position", setup.position);
                          reader.Float(wheel, wheelAt, "radius", setup.radius, false);
                          reader.Bool(wheel, wheelAt, "steers", setup.steers, false);
                          reader.Bool(wheel, wheelAt, "driven", setup.driven, false);
                          reader.Bool(wheel, wheelAt, "handbrake", setup.handbrake, false);
                          tuning.wheels.push_back(setup);
                      });
    }
}

// Each use takes the clip the bus names, else the one every shipped bus uses.
void ReadBusSounds(Reader& reader, const json& item, const std::string& at, ContentSet::BusData& data) {
    const json* sounds = reader.Object(item, at, "sounds", false);
    // The loop runs over the known uses and not over the file's keys. Each bus therefore gets one
    // entry for each use, in the same order, and a key in the file that is not a known use is not
    // looked at.
    for (const auto& [key, fallback] : ContentSet::DefaultBusSounds()) {
        // Starts as the default, which String leaves alone when the key is absent or not a string.
        // Whether a clip of that name exists is not tested here.
        std::string clip = fallback;
        if (sounds != nullptr) {
            reader.String(*sounds, Reader::At(at, "sounds"), key.c_str(), clip, false);
        }
        data.sounds.emplace_back(key, clip);
    }
}

// "10.2", "3": a bound as the content file would write it.
std::string Trimmed(float value) {
    // %g prints six significant digits without trailing zeros. That hides the rounding of a float:
    // 10.2f is not exactly 10.2 but still prints as "10.2", and 3.0f prints as "3". The longest
    // such text fits well within 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// The look's keys: each left out keeps the twelve-metre city bus's; out of range is an error, since a bus
// drawn shorter than the front door or taller than the bridges would mislead the player.
void ReadBusShape(Reader& reader, const json& item, const std::string& at, ContentSet::BusShape& shape) {
    // Without the object the shape stays as BusData made it, and no range is tested.
    const json* found = reader.Object(item, at, "shape", false);
    if (found == nullptr) {
        return;
    }
    const std::string place = Reader::At(at, "shape");
    // Only reports; the value out of range stays in the shape. Both bounds are allowed, and a
    // length of 10.2 in the file narrows to the same float as 10.2f, so it passes. A height of 5
    // gives "must be 2.6 to 4.2 metres".
    const auto range = [&](const char* key, float value, float low, float high, const char* unit) {
        if (value < low || value > high) {
            reader.Fail(Reader::At(place, key), "must be " + Trimmed(low) + " to " + Trimmed(high) + unit);
        }
    };
    // The range is tested only for a value that came from the file, so a value of the wrong type
    // is not reported twice.
    if (reader.Float(*found, place, "length", shape.length, false)) {
        range("length", shape.length, 10.2f, 12.5f,
              " metres (the collider is 12 m; the front door stays where passengers board)");
    }
    if (reader.Float(*found, place, "height", shape.height, false)) {
        range("height", shape.height, 2.6f, 4.2f, " metres");
    }
    if (reader.Int(*found, place, "windows", shape.windows, false)) {
        // Whole numbers go through the same float test. Counts as small as these bounds convert
        // exactly, so 10 windows pass and 11 do not.
        range("windows", static_cast<float>(shape.windows), 2.0f, 10.0f, "");
    }
    if (reader.Int(*found, place, "doors", shape.doors, false)) {
        range("doors", static_cast<float>(shape.doors), 1.0f, 3.0f, "");
    }
    reader.Bool(*found, place, "articulated", shape.articulated, false);
    reader.Bool(*found, place, "roofPod", shape.roofPod, false);
}

void ReadBuses(Reader& reader, const json& root, ContentSet& content) {
    ForEachObject(
        reader, reader.Array(root, "", "buses"), "/buses", [&](const json& item, const std::string& at) {
            ContentSet::BusData data;
            // Made here without its car template, which Build puts into the same shared object
            // later.
            data.asset = std::make_shared<CarCustomization>();
            CarCustomization& bus = *data.asset;
            reader.String(item, at, "id", data.id);
            reader.String(item, at, "name", bus.nameOfTheCar);
            ReadCostAndLock(reader, item, at, bus.carCost, bus.Unlocked);
            // The short circuit matters: when seats is missing or not a whole number, that alone
            // is reported and the range is not tested on a value the file did not give.
            if (reader.Int(item, at, "seats", data.seats) && (data.seats < 1 || data.seats > 100)) {
                reader.Fail(Reader::At(at, "seats"), "must be 1 to 100");
            }
            reader.String(item, at, "licensePlate", bus.currentLicensePlateText, false);
            // Kept in a variable because it is needed twice: for the loop, and afterwards to tell
            // a missing array, already reported, from one that is there but empty.
            const json* paints = reader.Array(item, at, "paints");
            ForEachObject(reader, paints, Reader::At(at, "paints"),
                          [&](const json& paint, const std::string& paintAt) {
                              CarCustomization::CarPaintCustomization entry;
                              reader.Colour(paint, paintAt, "color", entry.paintColor);
                              // Optional, so a paint without it keeps the specular colour a new
                              // entry starts with.
                              reader.Colour(paint, paintAt, "specular", entry.specularPaintColor, false);
                              ReadCostAndLock(reader, paint, paintAt, entry.paintCost, entry.Unlocked);
                              bus.carPaints.push_back(entry);
                          });
            // Looks at the array in the file and not at carPaints, so a list of bad elements gets
            // their own messages and not this one as well.
            if (paints != nullptr && paints->empty()) {
                reader.Fail(Reader::At(at, "paints"), "has no paint");
            }
            // These three fill the plain data beside the asset; MakeBusTemplate is handed the
            // whole record in Build.
            ReadTuning(reader, item, at, data.tuning);
            ReadBusSounds(reader, item, at, data);
            ReadBusShape(reader, item, at, data.shape);
            content.buses.push_back(std::move(data));
        });
}

// --- figures.json and drivers.json -------------------------------------------------------------------------

void ReadFigures(Reader& reader, const json& root, ContentSet& content) {
    ForEachObject(reader, reader.Array(root, "", "figures"), "/figures",
                  [&](const json& item, const std::string& at) {
                      ContentSet::FigureData data;
                      reader.String(item, at, "id", data.id);
                      // Marks a figure that Build also turns into a passenger template. A driver
                      // may name a figure whether or not it is marked.
                      reader.Bool(item, at, "passenger", data.passenger, false);
                      if (const json* clips = reader.Object(item, at, "clips")) {
                          const std::string clipsAt = Reader::At(at, "clips");
                          // Ties each clip's key to the field that MakeFigure later uses as that
                          // clip's length.
                          const std::pair<const char*, float*> lengths[] = {{"idle", &data.idleSeconds},
                                                                            {"walk", &data.walkSeconds},
                                                                            {"sitDown", &data.sitDownSeconds},
                                                                            {"sit", &data.sitSeconds}};
                          for (const auto& [key, target] : lengths) {
                              // The four lengths are required once the clips object is there. Zero
                              // is refused as well as negative values, and only a length that
                              // could be read is tested.
                              if (reader.Float(*clips, clipsAt, key, *target) && *target <= 0.0f) {
                                  reader.Fail(Reader::At(clipsAt, key), "must be above 0 seconds");
                              }
                          }
                      }
                      content.figures.push_back(std::move(data));
                  });
}

void ReadDrivers(Reader& reader, const json& root, ContentSet& content) {
    ForEachObject(reader, reader.Array(root, "", "drivers"), "/drivers",
                  [&](const json& item, const std::string& at) {
                      ContentSet::DriverData data;
                      data.asset = std::make_shared<DriverCustomization>();
                      reader.String(item, at, "id", data.id);
                      // Kept as the id written in the file. The figure is looked up in Build, so
                      // figures and drivers can be read in either order.
                      reader.String(item, at, "figure", data.figure);
                      ReadCostAndLock(reader, item, at, data.asset->driverCost, data.asset->Unlocked);
                      content.drivers.push_back(std::move(data));
                  });
}

// --- missions.json -----------------------------------------------------------------------------------------

using Goal = Mission::MissionGoal::TypeOfMissionGoal;
using Reward = Mission::MissionReward::TypeOfReward;
// The file spells a goal just as the enumerator is spelled. A new kind of goal needs an entry here
// before a mission can name it; until then Name reports it as unknown. The order only affects the
// list in that message.
const std::pair<const char*, Goal> kGoals[] = {
    {"Less_Than_This_Mistakes", Goal::Less_Than_This_Mistakes},
    {"More_Than_This_Mistakes", Goal::More_Than_This_Mistakes},
    {"Less_Than_This_Passengers", Goal::Less_Than_This_Passengers},
    {"More_Than_This_Passengers", Goal::More_Than_This_Passengers},
    {"Less_Than_This_Speed", Goal::Less_Than_This_Speed},
    {"More_Than_This_Speed", Goal::More_Than_This_Speed},
    {"Less_Than_This_Time_Left_For_Level", Goal::Less_Than_This_Time_Left_For_Level},
    {"More_Than_This_Time_Left_For_Level", Goal::More_Than_This_Time_Left_For_Level},
    {"Less_Than_This_Time_Left_For_Level_Part", Goal::Less_Than_This_Time_Left_For_Level_Part},
    {"More_Than_This_Time_Left_For_Level_Part", Goal::More_Than_This_Time_Left_For_Level_Part},
    {"Less_Than_This_Happiness", Goal::Less_Than_This_Happiness},
    {"More_Than_This_Happiness", Goal::More_Than_This_Happiness},
    {"More_Than_This_Levels_Completed", Goal::More_Than_This_Levels_Completed},
    {"More_Than_This_Level_Packs_Completed", Goal::More_Than_This_Level_Packs_Completed},
};
// Works like kGoals for rewards: a reward type can be used in the file only if it is listed here.
const std::pair<const char*, Reward> kRewards[] = {
    {"Gold", Reward::Gold},
    {"Free_Paint", Reward::Free_Paint},
    {"Free_Car", Reward::Free_Car},
    {"Free_Driver", Reward::Free_Driver},
    {"Specific_Car", Reward::Specific_Car},
    {"Specific_Driver", Reward::Specific_Driver},
};
// The moments a mission can ask to be tested at. The member "check" is required, so a mission
// without it is reported instead of quietly taking a default.
const std::pair<const char*, Mission::CheckTime> kCheckTimes[] = {
    {"CheckAtStartOfGame", Mission::CheckTime::CheckAtStartOfGame},
    {"CheckDuringGameUpdate", Mission::CheckTime::CheckDuringGameUpdate},
    {"CheckAtEndOfLevelPart", Mission::CheckTime::CheckAtEndOfLevelPart},
    {"CheckAtEndOfLevel", Mission::CheckTime::CheckAtEndOfLevel},
    {"CheckAtEndOfLevelPack", Mission::CheckTime::CheckAtEndOfLevelPack},
};
// Names for the required member "duration".
const std::pair<const char*, Mission::Duration> kDurations[] = {
    {"Once", Mission::Duration::Once},
    {"Always", Mission::Duration::Always},
};

// An absent list adds nothing, which leaves the mission without that restriction. The numbers are
// not held against the count of missions here: a mission may name one further down the file that
// has not been read yet.
void ReadIndexList(Reader& reader, const json& item, const std::string& at, const char* key,
                   std::vector<int>& out) {
    const json* list = reader.Array(item, at, key, false);
    if (list == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        int index = 0;
        // An entry that is not a whole number is reported and left out, and those after it are
        // still read.
        if (reader.IntValue((*list)[i], Reader::At(Reader::At(at, key), i), index)) {
            out.push_back(index);
        }
    }
}

void ReadMissions(Reader& reader, const json& root, ContentSet& content) {
    ForEachObject(reader, reader.Array(root, "", "missions"), "/missions",
                  [&](const json& item, const std::string& at) {
                      // Held by a shared pointer, so the mission stays the same object when the
                      // content's list grows.
                      auto mission = std::make_shared<Mission>();
                      // A mission's index is its place in the file: the save records and the availability
                      // lists use it.
                      mission->missionIndex = static_cast<int>(content.missions.size());
                      // Name and description are required, while the text for a completed mission
                      // may be left out.
                      reader.String(item, at, "name", mission->NameOfMission);
                      reader.String(item, at, "description", mission->MissionDescription);
                      reader.String(item, at, "completed", mission->CompleteDescription, false);
                      reader.Bool(item, at, "daily", mission->DailyMission, false);
                      reader.Name(item, at, "check", kCheckTimes, mission->CheckThisMissionAtThisTime);
                      reader.Name(item, at, "duration", kDurations,
                                  mission->TheMissionGoalsShouldBeMatchedDuringThisDuration);
                      // Goals and rewards are collected in file order. An entry is kept even if
                      // its type is unknown, with the problem already noted by Name.
                      ForEachObject(reader, reader.Array(item, at, "goals"), Reader::At(at, "goals"),
                                    [&](const json& goal, const std::string& goalAt) {
                                        Mission::MissionGoal entry;
                                        reader.Name(goal, goalAt, "type", kGoals, entry.MyTypeOfMission);
                                        reader.Int(goal, goalAt, "border", entry.MissionBorder);
                                        mission->AllMissionGoalsOfThisMission.push_back(entry);
                                    });
                      ForEachObject(reader, reader.Array(item, at, "rewards"), Reader::At(at, "rewards"),
                                    [&](const json& reward, const std::string& rewardAt) {
                                        Mission::MissionReward entry;
                                        reader.Name(reward, rewardAt, "type", kRewards, entry.MyTypeOfReward);
                                        // Optional, unlike a goal's border: without it the entry
                                        // keeps the value a new MissionReward starts with.
                                        reader.Int(reward, rewardAt, "amount", entry.AmountOrIndex, false);
                                        mission->AllMissionRewardsOfThisMission.push_back(entry);
                                    });
                      ReadIndexList(reader, item, at, "notWhilePlaying",
                                    mission->notAvailableWhenTheseMissionsAreCurrentlyPlayed);
                      ReadIndexList(reader, item, at, "notAfter",
                                    mission->notAvailableWhenTheseMissionsHaveBeenPlayed);
                      ReadIndexList(reader, item, at, "notBefore",
                                    mission->notAvailableWhenTheseMissionsHaveNotBeenPlayed);
                      content.missions.push_back(std::move(mission));
                  });
}

// --- packs.json --------------------------------------------------------------------------------------------

void ReadTraffic(Reader& reader, const json& item, const std::string& at, const char* key,
                 ContentSet::TrafficBand& band) {
    // The band may be left out altogether, which keeps the one the level was created with. Once it
    // is there, the count and both distances are required, so a half-written band is reported.
    const json* object = reader.Object(item, at, key, false);
    if (object == nullptr) {
        return;
    }
    const std::string place = Reader::At(at, key);
    reader.Int(*object, place, "count", band.count);
    reader.Float(*object, place, "interval", band.interval, false);
    reader.Int(*object, place, "minDistance", band.minDistance);
    reader.Int(*object, place, "maxDistance", band.maxDistance);
}

void ReadPacks(Reader& reader, const json& root, ContentSet& content) {
    ForEachObject(
        reader, reader.Array(root, "", "packs"), "/packs", [&](const json& item, const std::string& at) {
            // Pack, level and stop are each built in a local and moved into their parent only when
            // complete, so the innermost lists are filled before the record that holds them is
            // moved.
            ContentSet::PackData pack;
            reader.String(item, at, "name", pack.name);
            reader.Colour(item, at, "color", pack.color, false);
            reader.Bool(item, at, "unlocked", pack.unlocked, false);
            ForEachObject(
                reader, reader.Array(item, at, "levels"), Reader::At(at, "levels"),
                [&](const json& levelItem, const std::string& levelAt) {
                    ContentSet::LevelData level;
                    reader.String(levelItem, levelAt, "name", level.name);
                    // The difficulty is stored as an id, not as a pointer. MakeLevel looks it up
                    // once the whole content has been read.
                    reader.String(levelItem, levelAt, "difficulty", level.difficulty);
                    reader.Bool(levelItem, levelAt, "unlocked", level.unlocked, false);
                    reader.Bool(levelItem, levelAt, "tutorial", level.tutorial, false);
                    ForEachObject(
                        reader, reader.Array(levelItem, levelAt, "stops"), Reader::At(levelAt, "stops"),
                        [&](const json& stopItem, const std::string& stopAt) {
                            ContentSet::LevelStop stop;
                            // The id of a stop in city.json. The city holds the place and the
                            // zones, and the level adds only the passengers and the time, so
                            // several levels can use one stop with different numbers.
                            reader.String(stopItem, stopAt, "stop", stop.stop);
                            // The comparison runs only if the number was read, so a missing count
                            // keeps its default without a message, while -3 is reported. Zero is
                            // allowed.
                            if (reader.Int(stopItem, stopAt, "passengers", stop.passengers, false) &&
                                stop.passengers < 0) {
                                reader.Fail(Reader::At(stopAt, "passengers"), "must not be negative");
                            }
                            reader.Float(stopItem, stopAt, "seconds", stop.seconds, false);
                            level.stops.push_back(std::move(stop));
                        });
                    ReadTraffic(reader, levelItem, levelAt, "cars", level.cars);
                    ReadTraffic(reader, levelItem, levelAt, "pedestrians", level.pedestrians);
                    pack.levels.push_back(std::move(level));
                });
            content.packs.push_back(std::move(pack));
        });
    // The tutorial's pages live in the same file as the packs but beside them, as a required array
    // of their own. Their order in the file is kept.
    ForEachObject(reader, reader.Array(root, "", "tutorialPages"), "/tutorialPages",
                  [&](const json& item, const std::string& at) {
                      ContentSet::TutorialPage page;
                      reader.String(item, at, "title", page.title);
                      reader.String(item, at, "text", page.text);
                      content.tutorialPages.push_back(std::move(page));
                  });
}

// --- city.json ---------------------------------------------------------------------------------------------

void ReadPoints(Reader& reader, const json& item, const std::string& at, const char* key,
                std::vector<engine::Vector3>& out, bool required) {
    // The caller decides whether the list must be there: a road's bend may be missing, while the
    // points of a pavement and of the railway may not.
    const json* list = reader.Array(item, at, key, required);
    if (list == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < list->size(); ++i) {
        engine::Vector3 point;
        // A point that cannot be read is left out, so the result may be shorter than the list in
        // the file. It is added to whatever out already holds.
        if (reader.Point((*list)[i], Reader::At(Reader::At(at, key), i), point)) {
            out.push_back(point);
        }
    }
}

// Both members are required, and so is the box itself. The centre is relative to the stop:
// MakeLevel sets it as a local position below the stop's object, so it turns with the stop's
// heading.
void ReadBox(Reader& reader, const json& item, const std::string& at, const char* key,
             CityNetwork::Box& box) {
    if (const json* object = reader.Object(item, at, key)) {
        reader.Point(*object, Reader::At(at, key), "center", box.center);
        reader.Point(*object, Reader::At(at, key), "size", box.size);
    }
}

// Searches only the junctions read so far, so ReadCity must read all junctions before the first
// road. The result is negative both when the id is missing and when no junction has it, each
// reported once.
int JunctionReference(Reader& reader, const CityNetwork& city, const json& item, const std::string& at,
                      const char* key) {
    std::string id;
    if (!reader.String(item, at, key, id)) {
        return -1;
    }
    const int index = city.JunctionIndex(id);
    if (index < 0) {
        reader.Fail(Reader::At(at, key), "no junction \"" + id + "\"");
    }
    return index;
}

// A road by its id, or by its place in the list as files written before roads had ids name it; -1 when
// there is no such road (reported).
int RoadReference(Reader& reader, const CityNetwork& city, const json& item, const std::string& at,
                  const char* key) {
    // Looked up directly and not through the reader, because two types are accepted here and the
    // first attempt must not report a problem when the member is a number.
    const auto found = item.find(key);
    if (found != item.end() && found->is_string()) {
        const std::string& id = found->get_ref<const std::string&>();
        const int index = city.RoadIndex(id);
        if (index < 0) {
            reader.Fail(Reader::At(at, key), "no road \"" + id + "\" in /roads: use the id of one of them");
        }
        return index;
    }
    // Whatever is not a string goes this way, so Int also reports a missing member or one of
    // another type.
    int index = -1;
    if (!reader.Int(item, at, key, index)) {
        return -1;
    }
    // With 12 roads the indices 0 to 11 are accepted. The test for negative values comes first,
    // since -1 cast to an unsigned size would turn into a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= city.roads.size()) {
        reader.Fail(Reader::At(at, key), "no road " + std::to_string(index) + ": name the road by its id");
        return -1;
    }
    return index;
}

void ReadCity(Reader& reader, const json& root, ContentSet& content) {
    // The order below matters: junctions come before roads, and roads before the railway crossing
    // and the stops, because the references are resolved at once against the lists filled so far.
    CityNetwork& city = content.city;
    ForEachObject(reader, reader.Array(root, "", "junctions"), "/junctions",
                  [&](const json& item, const std::string& at) {
                      CityNetwork::Junction junction;
                      reader.String(item, at, "id", junction.id);
                      reader.Point(item, at, "at", junction.position);
                      // Lights are optional, so a junction without them simply has no light
                      // groups.
                      ForEachObject(reader, reader.Array(item, at, "lights", false), Reader::At(at, "lights"),
                                    [&](const json& light, const std::string& lightAt) {
                                        CityNetwork::LightGroup group;
                                        reader.String(light, lightAt, "id", group.id);
                                        if (const json* cancels =
                                                reader.Array(light, lightAt, "cancels", false)) {
                                            for (std::size_t i = 0; i < cancels->size(); ++i) {
                                                // Reported per entry, so one bad name leaves the
                                                // rest of the list in use. The names are not
                                                // compared with the other groups of the junction
                                                // here.
                                                if ((*cancels)[i].is_string()) {
                                                    group.cancels.push_back((*cancels)[i].get<std::string>());
                                                } else {
                                                    reader.Fail(Reader::At(Reader::At(lightAt, "cancels"), i),
                                                                std::string("is ") + TypeWord((*cancels)[i]) +
                                                                    ", expected a string");
                                                }
                                            }
                                        }
                                        junction.lightGroups.push_back(std::move(group));
                                    });
                      city.junctions.push_back(std::move(junction));
                  });
    ForEachObject(reader, reader.Array(root, "", "roads"), "/roads",
                  [&](const json& item, const std::string& at) {
                      CityNetwork::Road road;
                      std::string id;
                      // The id is optional because a road can also be named by its place in the
                      // list.
                      reader.String(item, at, "id", id, false);
                      // Pushed for each road, even when the id is empty, so roadIds and roads stay
                      // in step and an index into one fits the other.
                      city.roadIds.push_back(std::move(id));
                      // An end that cannot be resolved is stored as a negative index, with its
                      // problem recorded. The road is still added, so the roads after it keep
                      // their places.
                      road.from = JunctionReference(reader, city, item, at, "from");
                      road.to = JunctionReference(reader, city, item, at, "to");
                      reader.Bool(item, at, "oneWay", road.oneWay, false);
                      ReadPoints(reader, item, at, "bend", road.bend, false);
                      city.roads.push_back(std::move(road));
                  });
    if (const json* pavements = reader.Array(root, "", "pavements")) {
        for (std::size_t i = 0; i < pavements->size(); ++i) {
            const std::string at = Reader::At("/pavements", i);
            if (!(*pavements)[i].is_object()) {
                reader.Fail(at, std::string("is ") + TypeWord((*pavements)[i]) + ", expected an object");
                continue;
            }
            std::vector<engine::Vector3> line;
            ReadPoints(reader, (*pavements)[i], at, "points", line, true);
            // Counts the points that could be read. A list of two with one bad entry is reported
            // for that entry and again here, as a single point makes no line.
            if (line.size() < 2) {
                reader.Fail(Reader::At(at, "points"), "needs two points or more");
            }
            city.pavements.push_back(std::move(line));
        }
    }
    if (const json* railway = reader.Object(root, "", "railway")) {
        ReadPoints(reader, *railway, "/railway", "points", city.railway.points, true);
        if (const json* crossing = reader.Object(*railway, "/railway", "crossing")) {
            // Needs the roads to be in place already. The result is -1 if the crossing names none
            // of them.
            city.railway.crossingRoad = RoadReference(reader, city, *crossing, "/railway/crossing", "road");
            reader.Point(*crossing, "/railway/crossing", "at", city.railway.crossing);
        }
        if (const json* trains = reader.Object(*railway, "/railway", "trains")) {
            CityNetwork::Railway& rail = city.railway;
            reader.Int(*trains, "/railway/trains", "maxTrains", rail.maxTrains);
            reader.Float(*trains, "/railway/trains", "secondsBetween", rail.secondsBetweenTrains);
            reader.Int(*trains, "/railway/trains", "minCarts", rail.minCarts);
            reader.Int(*trains, "/railway/trains", "maxCarts", rail.maxCarts);
            // The two conditions together also keep maxCarts from being negative. 2 and 6 pass, 0
            // and 0 pass, 5 and 3 do not. The problem is placed on the whole object because either
            // number may be the wrong one.
            if (rail.minCarts < 0 || rail.minCarts > rail.maxCarts) {
                reader.Fail("/railway/trains", "carts must be 0 <= minCarts <= maxCarts");
            }
        }
    }
    const std::pair<const char*, CityNetwork::Block::Shape> shapes[] = {
        {"box", CityNetwork::Block::Shape::Box}, {"cylinder", CityNetwork::Block::Shape::Cylinder}};
    ForEachObject(reader, reader.Array(root, "", "blocks"), "/blocks",
                  [&](const json& item, const std::string& at) {
                      CityNetwork::Block block;
                      // Optional, so a block without a shape keeps the one a new Block starts
                      // with.
                      reader.Name(item, at, "shape", shapes, block.shape, false);
                      reader.Point(item, at, "at", block.position);
                      // All three sides must be given: a size of [4, 6] is read as x 4, y 0, z 6
                      // and is therefore reported for its height of 0.
                      if (reader.Point(item, at, "size", block.size) &&
                          (block.size.x <= 0.0f || block.size.y <= 0.0f || block.size.z <= 0.0f)) {
                          reader.Fail(Reader::At(at, "size"), "every side must be above 0");
                      }
                      reader.Float(item, at, "heading", block.heading, false);
                      reader.Colour(item, at, "color", block.color, false);
                      city.blocks.push_back(block);
                  });
    ForEachObject(reader, reader.Array(root, "", "stops"), "/stops",
                  [&](const json& item, const std::string& at) {
                      CityNetwork::Stop stop;
                      reader.String(item, at, "id", stop.id);
                      // Resolved while the stop is read, which again relies on the roads having
                      // been read first.
                      stop.road = RoadReference(reader, city, item, at, "road");
                      reader.Point(item, at, "at", stop.position);
                      reader.Float(item, at, "heading", stop.heading, false);
                      reader.Bool(item, at, "mustFace", stop.mustFace, false);
                      reader.String(item, at, "landmark", stop.landmark, false);
                      // The three zones are all required. MakeLevel makes the first two the
                      // docking zones and the third the place where passengers wait.
                      ReadBox(reader, item, at, "front", stop.front);
                      ReadBox(reader, item, at, "rear", stop.rear);
                      ReadBox(reader, item, at, "standing", stop.standing);
                      city.stops.push_back(std::move(stop));
                  });
}

// --- Templates ---------------------------------------------------------------------------------------------

engine::GameObject* MakeFigure(const ContentSet::FigureData& figure, bool asPassenger,
                               const std::string& name) {
    // Made as a template in the current world, so a world must be in place before Build is called.
    engine::GameObject* root = engine::World::Current().CreateTemplate(name);
    root->AddComponent<engine::Animation>();
    // A passenger is an animated person with more to it, so both choices fit the same pointer and
    // share the set-up below. Build later asks the object for the exact component it wants.
    Traffic::AnimatedPerson* person = asPassenger ? root->AddComponent<Traffic::Passenger>()
                                                  : root->AddComponent<Traffic::AnimatedPerson>();
    // Each list holds a single clip, made from a name and the length read from figures.json.
    person->idleAnimations = {engine::AnimationClip::Create("idle", figure.idleSeconds)};
    person->walkAnimations = {engine::AnimationClip::Create("walk", figure.walkSeconds)};
    person->sitDownAnimations = {engine::AnimationClip::Create("sit down", figure.sitDownSeconds)};
    person->sitAnimations = {engine::AnimationClip::Create("sit", figure.sitSeconds)};
    // Passengers are dressed afresh at every stop; the chosen driver always looks the same.
    (void)kestrova::art::BuildFigureArt(root, figure.id, asPassenger);
    return root;
}

Level* MakeLevel(const ContentSet& content, const ContentSet::LevelData& data, const std::string& name) {
    using engine::GameObject;
    GameObject* root = engine::World::Current().CreateTemplate(name);
    Level* level = root->AddComponent<Level>();
    // The look-up is used without a test for null, so the id must be known. Build gets here only
    // after the content has been validated.
    level->MyDifficulty = content.FindDifficulty(data.difficulty)->asset;
    level->Unlocked = data.unlocked;
    for (const ContentSet::LevelStop& planned : data.stops) {
        // The stop's index is used as it comes: a negative one would turn into a huge number in
        // the cast. This too leans on Build's condition that the content was validated.
        const CityNetwork::Stop& stop =
            content.city.stops[static_cast<std::size_t>(content.city.StopIndex(planned.stop))];
        // Each level makes its own objects for a stop, so two levels using the same stop do not
        // share triggers.
        GameObject* spot = GameObject::Create("Stop " + stop.id, &root->GetTransform());
        spot->GetTransform().SetPosition(stop.position);
        spot->GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, stop.heading, 0.0f));
        auto* trigger = spot->AddComponent<ParkingSpotTrigger>();
        trigger->CarShouldBeFacingTheSameDirection = stop.mustFace;
        // Front and rear differ only in their box and their hit spot, so one loop builds both. The
        // pointers lead into the city's stop, which outlives the loop.
        const std::pair<const CityNetwork::Box*, HitTrigger::HitSpot> zones[] = {
            {&stop.front, HitTrigger::HitSpot::HitSpot1}, {&stop.rear, HitTrigger::HitSpot::HitSpot2}};
        for (const auto& [box, which] : zones) {
            GameObject* zone = GameObject::Create(which == HitTrigger::HitSpot::HitSpot1 ? "Front" : "Rear",
                                                  &spot->GetTransform());
            // Local to the spot, which already has its place and heading, so the zone follows the
            // direction of the stop without any sums here.
            zone->GetTransform().SetLocalPosition(box->center);
            zone->AddComponent<engine::BoxCollider>(box->size)->SetTrigger(true);
            auto* hit = zone->AddComponent<HitTrigger>();
            // Both zones point at the same parking trigger and differ in the hit spot, so that
            // trigger can tell which end was reached.
            hit->myParkingSpotTrigger = trigger;
            hit->myHitSpot = which;
            kestrova::art::StopArt::DockingMarker(zone, *box);
        }
        // The waiting area is a child of the spot as well, but it carries no HitTrigger, so it
        // takes no part in the docking.
        GameObject* standing = GameObject::Create("Waiting " + stop.id, &spot->GetTransform());
        standing->GetTransform().SetLocalPosition(stop.standing.center);
        auto* area = standing->AddComponent<engine::BoxCollider>(stop.standing.size);
        area->SetTrigger(true);
        // One part for each planned stop, in the order of the file. Trigger and area come from the
        // city's stop, passengers and seconds from the level's plan.
        Level::LevelPart part;
        part.TheParkingSpot = trigger;
        part.PlaceForPassengersToStandIn = area;
        part.PassengersAtParkingSpot = planned.passengers;
        part.TimeForThisLevelPart = planned.seconds;
        level->theLevelParts.push_back(part);
    }
    return level;
}

} // namespace

const std::vector<std::string>& ContentLoader::FileNames() {
    // Built on first use and kept until the program ends, so the reference can be held. This is
    // the order of reading and so of the problems. No reader looks at the data of another file, so
    // the order does not change what is read.
    static const std::vector<std::string> names{"difficulties.json", "buses.json",    "figures.json",
                                                "drivers.json",      "missions.json", "city.json",
                                                "packs.json"};
    return names;
}

void ContentLoader::ReadFile(const std::string& name, const std::string& text) {
    Reader reader(name, problems_);
    // The last argument switches exceptions off: a broken text gives a discarded value instead. On
    // that path the text is parsed a second time, only to find the place of the break.
    json root = json::parse(text, nullptr, false);
    if (root.is_discarded()) {
        ErrorFinder finder;
        // Strict, so text after the end of the document counts as an error, and without comments
        // allowed. These are also the settings of the first parse, so both runs stop at the same
        // fault.
        json::sax_parse(text, &finder, json::input_format_t::json, true, false);
        // The parser counts the characters it has read, the offending one included.
        const std::size_t bad = std::min(finder.where > 0 ? finder.where - 1 : 0, text.size());
        std::size_t line = 1;
        std::size_t lineStart = 0;
        for (std::size_t i = 0; i < bad; ++i) {
            if (text[i] == '\n') {
                ++line;
                lineStart = i + 1;
            }
        }
        reader.Fail("", "not JSON: breaks at line " + std::to_string(line) + ", column " +
                            std::to_string(bad - lineStart + 1) +
                            (finder.lastToken.empty() ? std::string() : " near '" + finder.lastToken + "'"));
        return;
    }
    // A text can be valid JSON and still be a list or a bare number. Find would give null for its
    // members without a word, so it is reported here once.
    if (!root.is_object()) {
        reader.Fail("", std::string("is ") + TypeWord(root) + ", expected an object");
        return;
    }
    // The name picks the reader. A file added to FileNames needs a branch here too, or its text
    // would be parsed and then left unread.
    if (name == "difficulties.json") {
        ReadDifficulties(reader, root, content_);
    } else if (name == "buses.json") {
        ReadBuses(reader, root, content_);
    } else if (name == "figures.json") {
        ReadFigures(reader, root, content_);
    } else if (name == "drivers.json") {
        ReadDrivers(reader, root, content_);
    } else if (name == "missions.json") {
        ReadMissions(reader, root, content_);
    } else if (name == "city.json") {
        ReadCity(reader, root, content_);
    } else if (name == "packs.json") {
        ReadPacks(reader, root, content_);
    }
}

bool ContentLoader::LoadTexts(const std::map<std::string, std::string>& files,
                              const std::vector<std::string>& audioClips) {
    // Starts from an empty set, so nothing of an earlier load mixes with this one, even if this
    // one fails. The clip names are put in after the reset, which would otherwise wipe them.
    content_ = ContentSet{};
    content_.audioClips = audioClips;
    problems_.clear();
    // A former validation says nothing about the new content, so Build has to ask again.
    validated_ = false;
    for (const std::string& name : FileNames()) {
        auto found = files.find(name);
        if (found == files.end()) {
            // LoadDirectory looks for these exact words to put the real reason in their place, so
            // the two must be changed together.
            problems_.push_back({name, "", "missing file"});
            continue;
        }
        ReadFile(name, found->second);
    }
    // True means only that each file was there and could be read. Links between files, such as a
    // driver's figure, are not covered, and validated_ stays false.
    return problems_.empty();
}

bool ContentLoader::LoadDirectory(const std::filesystem::path& directory) {
    std::map<std::string, std::string> files;
    std::map<std::string, std::string> unreadable;
    for (const std::string& name : FileNames()) {
        std::string text;
        // A file that cannot be read is kept out of the map, so LoadTexts treats it as missing.
        // The reason waits in unreadable until that problem exists.
        if (std::optional<std::string> problem = ContentFiles::ReadText(directory / name, text)) {
            unreadable[name] = std::move(*problem);
            continue;
        }
        files[name] = std::move(text);
    }
    // The clips the game will load, by the same rule; whether each decodes is the validation's matter.
    std::vector<std::string> clips;
    std::error_code failed;
    for (const auto& file : engine::AudioLibrary::SoundFiles((directory / "audio").string(), failed)) {
        // Only the name without its extension is kept: "horn.wav" becomes "horn".
        clips.push_back(file.stem().string());
    }
    // LoadTexts empties problems_ at its start, so the reasons for unreadable files can be filled
    // in only after it has run. Doing it earlier would lose them.
    const bool read = LoadTexts(files, clips);
    for (ContentError& problem : problems_) {
        // Only the wording changes in this loop; no problem is added or removed, so the result in
        // read still holds.
        if (problem.what == "missing file") {
            auto reason = unreadable.find(problem.file);
            problem.what = reason != unreadable.end()
                               ? reason->second
                               : "missing file: cannot read " + (directory / problem.file).string();
        }
    }
    return read;
}

bool ContentLoader::LoadAndValidate(const std::filesystem::path& directory) {
    // Stops at reading problems, so the validator sees only content whose files were all read in
    // full. problems_ holds the reasons at this point.
    if (!LoadDirectory(directory)) {
        return false;
    }
    // Content and clips are both gone through before either result counts, so one run lists the
    // problems of both.
    std::vector<ContentError> found = ContentValidator::Validate(content_);
    std::vector<ContentError> clips = ContentFiles::CheckClips(directory / "audio");
    found.insert(found.end(), clips.begin(), clips.end());
    problems_.insert(problems_.end(), found.begin(), found.end());
    // The list was empty after a good LoadDirectory, so it is empty now only if neither step found
    // anything.
    validated_ = problems_.empty();
    return validated_;
}

bool ContentLoader::Build(const engine::AudioLibrary* clips) {
    // Skipped after a good LoadAndValidate. After LoadTexts or LoadDirectory alone the validator
    // runs here instead, but without decoding the clips, which only LoadAndValidate does.
    if (!validated_) {
        // Problems left from loading are kept as they are and not replaced by the validator's.
        // They leave validated_ false, so nothing is built from content that was read only in
        // part.
        if (problems_.empty()) {
            problems_ = ContentValidator::Validate(content_);
        }
        validated_ = problems_.empty();
        if (!validated_) {
            return false;
        }
    }
    for (ContentSet::BusData& bus : content_.buses) {
        // Written into the shared asset, so whoever already holds that pointer sees the template
        // too.
        bus.asset->carTemplate = kestrova::MakeBusTemplate(bus, clips);
    }
    for (ContentSet::DriverData& driver : content_.drivers) {
        engine::GameObject* figure =
            MakeFigure(*content_.FindFigure(driver.figure), false, "Driver " + driver.id);
        driver.asset->driver = figure->GetComponent<Traffic::AnimatedPerson>();
    }
    for (const ContentSet::FigureData& figure : content_.figures) {
        // Independent of the drivers: a figure marked as a passenger and also named by a driver
        // gets a template of each kind.
        if (figure.passenger) {
            engine::GameObject* made = MakeFigure(figure, true, "Passenger " + figure.id);
            content_.passengerTemplates.emplace_back(made->GetComponent<Traffic::Passenger>());
        }
    }
    content_.levelPacks.clear();
    for (const ContentSet::PackData& data : content_.packs) {
        auto pack = std::make_shared<LevelPack>();
        pack->nameOfPack = data.name;
        pack->colorOfPack = data.color;
        pack->Unlocked = data.unlocked;
        for (const ContentSet::LevelData& level : data.levels) {
            // The name joins pack and level, as in "Centre / First trip", which tells apart levels
            // of the same name in different packs.
            pack->levelsOfThisPack.emplace_back(MakeLevel(content_, level, data.name + " / " + level.name));
        }
        content_.levelPacks.push_back(std::move(pack));
    }
    return true;
}

void ContentLoader::LogProblems() const {
    // One log entry for each problem, in the order they were found. The list is left as it is, so
    // it can still be read afterwards.
    for (const ContentError& problem : problems_) {
        engine::Log::Error(problem.ToString());
    }
}
