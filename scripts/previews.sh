#!/usr/bin/env bash
# Renders every model of Data/ and each stage's map (from above and from 15
# behind the start) into PNGs, to look at the content without playing.
#   scripts/previews.sh [TOOL] [OUT_DIR]
# Defaults: build/breeze-tool and build/previews. Run from the repository root
# after build-data.
set -euo pipefail

tool=${1:-build/breeze-tool}
out=${2:-build/previews}
mkdir -p "$out"
export SDL_VIDEODRIVER=${SDL_VIDEODRIVER:-offscreen}

shot() {  # name, then preview arguments
    local name=$1
    shift
    "$tool" preview "$@" --out "$out/$name.png" >/dev/null
}

M=Data/Model
shot player_closed   --player 0 0 0 --eye -2.5 2.8 4 --target 0 1.4 0
shot player_kite     --player 0 0 0 --kite --eye -5 5 6 --target 0 2.6 0
shot player_back     --player 0 0 0 --kite --sky --eye 0 4 -9 --target 0 2.5 0
shot player_hitbox   $M/Player/PlayerHitBox/PlayerHitBox.gltf --eye -7 7 10 --target 0 3 0
shot player_ball     $M/Player/PlayerBall/PlayerBall.gltf --eye -2 2.5 3 --target 0 1.2 0
shot player_roller   $M/Player/PlayerRoller/Roller.gltf --eye 1.5 1 1.5 --target 0 0 0
shot player_bolt     $M/Player/PlayerBolt/PlayerBolt.gltf --eye 1.5 2.2 2 --target 0 1.8 0
shot player_kitepole $M/Player/PlayerKite/Pole/PlayerKitePole.gltf --eye -3 4 4 --target 0 2 0
shot player_sail     $M/Player/PlayerKite/Stretch/PlayerKiteStretched.gltf --eye -3 3 4 --target 0 0.6 0
shot player_weathercock $M/Player/PlayerWeathercock/Weathercock.gltf --eye 1.2 3.2 1.2 --target 0 2.6 0
shot fan_blades      $M/Fan/Fan/Fan.gltf --eye 3 2 6 --target 0 0 0
shot fan_frame       $M/Fan/FanFrame/FanFrame.gltf --eye 4 3 6 --target 0 0 0
shot fan_both        $M/Fan/Fan/Fan.gltf $M/Fan/FanFrame/FanFrame.gltf --eye 4 3 7 --target 0 0 0
shot fan_back        $M/Fan/Fan/Fan.gltf $M/Fan/FanFrame/FanFrame.gltf --eye -4 3 -7 --target 0 0 0
shot fan_hitbox      $M/Fan/FanFrame/FanFrameHitbox.gltf --eye 4 3 7 --target 0 0 0
shot fan_tornado     $M/Fan/Tornado/Tornado.gltf --additive --eye 10 3 -2 --target 0 0 3.4
shot goal_base       $M/Goal/Goal.gltf --eye 6 4 -8 --target 0 -0.5 0
shot goal_tape       $M/Goal/GoalTape/goalTape.gltf --unlit --eye 5 3 -6 --target 0 0.3 0
shot goal_tornado    $M/Goal/Tornado/GoalTornado.gltf --additive --eye 10 3 -2 --target 0 0 3.4
shot switch_off      $M/Switch/Switch/Switch.gltf $M/Switch/SwitchBase/SwitchBase.gltf --eye 3 3 -4 --target 0 0.2 0
shot switch_on       $M/Switch/Switch/SwitchOn.gltf $M/Switch/SwitchBase/SwitchBase.gltf --eye 3 3 -4 --target 0 0.2 0
shot switch_base     $M/Switch/SwitchBase/SwitchBase.gltf --eye 3 3 -4 --target 0 0.2 0
shot pointer         $M/Switch/Pointer/Pointer.gltf --additive --eye 3 6 -4 --target 0 3.7 0
shot pointer_light   $M/Switch/Pointer/PointerProjectLight.gltf --additive --eye 4 4 -6 --target 0 2 0
shot sky             --sky --eye 0 0 0 --target 0 0.3 1
shot title_map       $M/Map/TitleMap.gltf --fan 3 -1 -40 35 180 --eye 0 0 -45 --target 0 0 0

# The rig as it draws itself, standing on the first stage.
"$tool" rig-preview --out "$out/rig_kite_closed.png" >/dev/null
"$tool" rig-preview --kite --out "$out/rig_kite_open.png" >/dev/null
# The placed objects as they draw themselves.
for object in fan switch windswitch streaks; do
    "$tool" objects-preview "$object" --out "$out/object_$object.png" >/dev/null
done

levels=$(grep -c . Data/Levels/LevelList.txt || true)
for n in $(seq 1 "$levels"); do
    read -r sx sy sz < "Data/Levels/Level$n/PlayerPos.txt"
    read -r gx gy gz < "Data/Levels/Level$n/Goal.txt"
    # Above: over the middle of start and goal, high enough to see both, with
    # +x up the picture so a stage running along z fills its width.
    read -r cx cy cz height < <(awk -v sx="$sx" -v sy="$sy" -v sz="$sz" -v gx="$gx" -v gy="$gy" -v gz="$gz" \
        'BEGIN { dx = gx - sx; dz = gz - sz; d = sqrt(dx * dx + dz * dz);
                 printf "%f %f %f %f\n", (sx + gx) / 2, (sy + gy) / 2, (sz + gz) / 2, d * 0.6 + 30 }')
    above_y=$(awk -v y="$cy" -v h="$height" 'BEGIN { print y + h }')
    above_x=$(awk -v x="$cx" -v h="$height" 'BEGIN { print x + h * 0.2 }')
    shot "level${n}_above"  --level "$n" --eye "$above_x" "$above_y" "$cz" --target "$cx" "$cy" "$cz"
    behind_z=$(awk -v z="$sz" 'BEGIN { print z - 15 }')
    behind_y=$(awk -v y="$sy" 'BEGIN { print y + 2 }')
    target_y=$(awk -v y="$sy" 'BEGIN { print y + 1 }')
    shot "level${n}_start"  --level "$n" --sky --eye "$sx" "$behind_y" "$behind_z" --target "$sx" "$target_y" "$sz"
done
# Each stage as the game shows it once the fade has cleared: the rig landed at the start,
# the camera behind it.
game=$(dirname "$tool")/breeze-rig
for n in $(seq 1 "$levels"); do
    "$game" --headless --no-pacing --level "$n" --frames 41 --screenshot "40:$out/game_level${n}_start.png" >/dev/null 2>&1
done
# The second stage's goal with its column, tape and light: the rig starts 10 in front of it.
goal_data=$(mktemp -d)
trap 'rm -rf "$goal_data"' EXIT
cp -r Data "$goal_data/Data"
read -r gx gy gz < Data/Levels/Level2/Goal.txt
awk -v x="$gx" -v y="$gy" -v z="$gz" 'BEGIN { print x, y - 1, z - 10 }' > "$goal_data/Data/Levels/Level2/PlayerPos.txt"
"$game" --headless --no-pacing --data "$goal_data/Data" --level 2 --frames 10 \
    --screenshot "9:$out/game_level2_goal.png" >/dev/null 2>&1
echo "previews written to $out"
