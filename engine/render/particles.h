#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/math/math.h"

namespace engine {

// A particle effect: bursts when played, a steady rate while playing, and trails (particles left
// behind per unit the owner moves). Particles are soft round or square sprites that fly with a speed,
// fall with gravity, and change colour and size over their lifetime. Simulated on game time.
class Particle_System : public Component {
public:
    enum class Sprite_Shape { Circle, Square };

    bool Play_On_Enable = false;
    bool Looping = false;  // keeps emitting at Rate; otherwise stops after Duration
    float Duration = 1;
    int Burst = 20;                // particles at every Play
    float Rate = 0;                // per second while playing
    float Rate_Over_Distance = 0;  // per unit moved while playing (trails)
    float Lifetime = 1;
    float Lifetime_Random = 0.3f;  // fraction of the lifetime taken off at random
    float Speed = 3;
    float Speed_Random = 0.5f;       // fraction
    Vec3 Direction = Vec3(0, 1, 0);  // local
    float Spread = 35;               // cone half-angle in degrees; 180 sends them every way
    float Emit_Radius = 0.1f;
    float Gravity = 6;  // units per second squared, downward
    float Drag = 0.5f;  // fraction of speed lost per second
    Color Start_Color = Color(1, 1, 1, 1);
    Color End_Color = Color(1, 1, 1, 0);
    std::vector<Color> Palette;  // when set, each particle starts in one of these (alpha from End_Color at death)
    float Start_Size = 0.25f;
    float End_Size = 0.05f;
    float Spin = 0;  // degrees per second, either way at random
    Sprite_Shape Shape = Sprite_Shape::Circle;
    bool World_Space = true;  // particles stay where emitted when the owner moves
    int Max_Particles = 300;
    bool Over_UI = false;  // drawn over the user interface (the finish confetti over its screen)

    void Play();   // restarts the emission and fires the burst
    void Stop();   // no new particles; those alive finish
    void Clear();  // removes every particle
    bool Is_Playing() const { return playing_; }
    void Emit(int count);
    int Particle_Count() const { return static_cast<int>(particles_.size()); }

    struct Particle {
        Vec3 Position, Velocity;
        Color Start;
        float Age, Lifetime, Angle, Spin;
    };
    const std::vector<Particle>& Particles() const { return particles_; }
    // The particle's colour and size at its age.
    void Appearance(const Particle& particle, Color& color, float& size) const;
    Vec3 World_Position(const Particle& particle) const;

    void Simulate(float dt);  // the frame's step; called by the renderer after the updates

protected:
    void On_Enable() override;
    void On_Disable() override;

private:
    float Next_Random();
    std::vector<Particle> particles_;
    bool playing_ = false;
    float play_time_ = 0;
    float rate_carry_ = 0, distance_carry_ = 0;
    Vec3 last_position_ = Vec3(0);
    bool has_last_position_ = false;
    uint32_t seed_ = 0;
};

}  // namespace engine
