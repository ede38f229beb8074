/*
 * Simulates a component's particles on the CPU, from random emission through motion to expiry.
 * On_Enable seeds the generator and registers the system before anything is emitted, and Play
 * restarts the clock and fires the burst. Simulate emits by time and by distance while playing,
 * then ages and moves the living particles whether or not it still plays. Appearance and
 * World_Position derive colour, size and place from a particle's stored state without changing it.
 */
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/fields.h"
#include "engine/core/object.h"
#include "engine/render/renderer.h"

namespace engine {

ZORV_ENUM(Particle_System::Sprite_Shape, "Circle", "Square");

ZORV_COMPONENT(Particle_System, 0) {
    Field("Play_On_Enable", &Particle_System::Play_On_Enable);
    Field("Looping", &Particle_System::Looping);
    Field("Duration", &Particle_System::Duration);
    Field("Burst", &Particle_System::Burst);
    Field("Rate", &Particle_System::Rate);
    Field("Rate_Over_Distance", &Particle_System::Rate_Over_Distance);
    Field("Lifetime", &Particle_System::Lifetime);
    Field("Lifetime_Random", &Particle_System::Lifetime_Random);
    Field("Speed", &Particle_System::Speed);
    Field("Speed_Random", &Particle_System::Speed_Random);
    Field("Direction", &Particle_System::Direction);
    Field("Spread", &Particle_System::Spread);
    Field("Emit_Radius", &Particle_System::Emit_Radius);
    Field("Gravity", &Particle_System::Gravity);
    Field("Drag", &Particle_System::Drag);
    Field("Start_Color", &Particle_System::Start_Color);
    Field("End_Color", &Particle_System::End_Color);
    Field("Palette", &Particle_System::Palette);
    Field("Start_Size", &Particle_System::Start_Size);
    Field("End_Size", &Particle_System::End_Size);
    Field("Spin", &Particle_System::Spin);
    Field("Shape", &Particle_System::Shape);
    Field("World_Space", &Particle_System::World_Space);
    Field("Max_Particles", &Particle_System::Max_Particles);
    Field("Over_UI", &Particle_System::Over_UI);
}

namespace {
uint32_t next_seed = 0x9e3779b9u;
}

// Effects draw from their own generator so that particles never shift the game's random sequence.
float Particle_System::Next_Random() {
    // Xorshift steps: a zero state would stay zero for good, which is why On_Enable replaces it
    // with 1.
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    // The upper 24 bits fit a float exactly, so the result lies in [0, 1) and does not round up to
    // 1.
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void Particle_System::On_Enable() {
    if (seed_ == 0) {
        // Seeded once, so enabling again continues the sequence. Mixing in the running `next_seed`
        // gives systems with equal paths different seeds.
        seed_ = static_cast<uint32_t>(std::hash<std::string>{}(Owner().Path())) ^ next_seed;
        next_seed = next_seed * 1664525u + 1013904223u;
        if (seed_ == 0) seed_ = 1;
    }
    Register_Particles(this, true);
    if (Play_On_Enable) Play();
}

// Removes living particles at once, whereas Stop lets them live out their time.
void Particle_System::On_Disable() {
    Register_Particles(this, false);
    playing_ = false;
    particles_.clear();
}

void Particle_System::Play() {
    playing_ = true;
    play_time_ = 0;
    // Dropping the fractions and the last position keeps movement from before the restart from
    // leaving a trail. Particles already alive are kept.
    rate_carry_ = distance_carry_ = 0;
    has_last_position_ = false;
    Emit(Burst);
}

void Particle_System::Stop() { playing_ = false; }
void Particle_System::Clear() { particles_.clear(); }

void Particle_System::Emit(int count) {
    // With a limit of 100 and 95 alive, a request for 10 yields 5. Room can be negative after the
    // limit is lowered, and then nothing is emitted.
    const int room = std::max(0, Max_Particles) - static_cast<int>(particles_.size());
    count = std::min(count, room);
    if (count <= 0) return;
    // Local particles start around zero, since World_Position applies the owner's transform later.
    const Vec3 origin = World_Space ? Owner().Position() : Vec3(0);
    Vec3 axis = glm::length(Direction) > 1e-6f ? glm::normalize(Direction) : Vec3(0, 1, 0);
    if (World_Space) axis = glm::normalize(Owner().Transform_Direction(axis));
    // The helper must not be parallel to the axis, or the cross product would vanish and could not
    // be normalized.
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 side = glm::normalize(glm::cross(axis, helper));
    const Vec3 other = glm::cross(axis, side);
    const float cos_spread = std::cos(std::clamp(Spread, 0.0f, 180.0f) * Deg_To_Rad);
    for (int i = 0; i < count; ++i) {
        Particle p;
        Vec3 offset;
        // Redraws until the point falls inside the unit ball, which spreads starts evenly through
        // the volume.
        do {
            offset = Vec3(Next_Random(), Next_Random(), Next_Random()) * 2.0f - 1.0f;
        } while (glm::dot(offset, offset) > 1);
        p.Position = origin + offset * Emit_Radius;
        // Drawing the cosine evenly covers the cone's cap evenly instead of crowding its centre.
        // Spread 90 and a draw of 0.5 give a cosine of 0.5, 60 degrees off the axis; spread 0
        // stays on the axis.
        const float cos_theta = 1 - Next_Random() * (1 - cos_spread);
        const float sin_theta = std::sqrt(std::max(0.0f, 1 - cos_theta * cos_theta));
        const float phi = Next_Random() * 2 * Pi;
        const Vec3 direction = axis * cos_theta + (side * std::cos(phi) + other * std::sin(phi)) * sin_theta;
        p.Velocity = direction * Speed * (1 - Speed_Random * Next_Random());
        // The floor keeps the division by Lifetime in Appearance valid.
        p.Lifetime = std::max(0.01f, Lifetime * (1 - Lifetime_Random * Next_Random()));
        p.Age = 0;
        p.Start = Palette.empty()
                      ? Start_Color
                      : Palette[std::min(Palette.size() - 1, static_cast<size_t>(Next_Random() * Palette.size()))];
        p.Angle = Next_Random() * 360;
        p.Spin = Spin * (Next_Random() < 0.5f ? -1.0f : 1.0f) * (0.5f + Next_Random() * 0.5f);
        particles_.push_back(p);
    }
}

void Particle_System::Simulate(float dt) {
    if (dt <= 0) return;
    if (playing_) {
        play_time_ += dt;
        if (Rate > 0) {
            // The carry saves fractions between steps: rate 25 at 0.1 s gives 2.5, so 2 are
            // emitted, and the next step reaches 3.0 and emits 3. Particles refused for lack of
            // room are not owed later.
            rate_carry_ += Rate * dt;
            const int n = static_cast<int>(rate_carry_);
            rate_carry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (Rate_Over_Distance > 0) {
            const Vec3 now = Owner().Position();
            if (has_last_position_) {
                distance_carry_ += glm::length(now - last_position_) * Rate_Over_Distance;
                const int n = static_cast<int>(distance_carry_);
                distance_carry_ -= static_cast<float>(n);
                const size_t first = particles_.size();
                Emit(n);
                // Spread the trail along the way moved this frame.
                for (size_t i = first; i < particles_.size(); ++i) {
                    // With n = 3, t is 0.25, 0.5 and 0.75, placing the new particles evenly
                    // between the old and new positions. Local ones move with the owner and are
                    // left alone.
                    const float t = static_cast<float>(i - first + 1) / static_cast<float>(n + 1);
                    if (World_Space) particles_[i].Position += (last_position_ - now) * (1 - t);
                }
            }
            last_position_ = now;
            has_last_position_ = true;
        }
        if (!Looping && play_time_ >= Duration) playing_ = false;
    }
    // Drag 2 at 0.1 s keeps 0.8 of the velocity. The floor at zero stops a long step from
    // reversing it.
    const float keep = std::max(0.0f, 1 - Drag * dt);
    for (size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.Age += dt;
        if (p.Age >= p.Lifetime) {
            // The last particle fills the gap, and `i` stays put so that it is processed too.
            // Order is not preserved.
            p = particles_.back();
            particles_.pop_back();
            continue;
        }
        // Acts on the stored y, so for local particles gravity follows the owner's own axes.
        p.Velocity.y -= Gravity * dt;
        p.Velocity *= keep;
        p.Position += p.Velocity * dt;
        p.Angle += p.Spin * dt;
        ++i;
    }
}

void Particle_System::Appearance(const Particle& particle, Color& color, float& size) const {
    const float t = std::clamp(particle.Age / particle.Lifetime, 0.0f, 1.0f);
    // A palette particle keeps its drawn colour and only its alpha moves towards the end colour.
    const Color end = Palette.empty() ? End_Color : Color(Vec3(particle.Start), End_Color.a);
    color = glm::mix(particle.Start, end, t);
    size = Start_Size + (End_Size - Start_Size) * t;
}

Vec3 Particle_System::World_Position(const Particle& particle) const {
    return World_Space ? particle.Position : Owner().Transform_Point(particle.Position);
}

}  // namespace engine
