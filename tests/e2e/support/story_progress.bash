# A player's progress through the story, written before the game starts. Source
# after common.bash; the player is the one make_player made (Ann).

# The profile of that player: past the opening story, in act $1 with $2 stages
# made and $3 shown built in the shop, $4 stars earned toward the next stage
# and $5 to spend, the elements of the colours listed in $6 there, and every
# tip before the calendar's (0 to 34) seen.
write_progress() {
  local profile="$XDG_DATA_HOME/Vesperquarry/profiles/00000001.xml" colour tip
  {
    printf '<?xml version="1.0"?>\n<Props Player="Ann">\n'
    printf '<prop Name="gp_ComicsState" Val="1" Type="UInt" />\n'
    printf '<prop Name="gp_CurrentAct" Val="%s" Type="UInt" />\n' "$1"
    printf '<prop Name="gp_CurrentStage" Val="%s" Type="UInt" />\n' "$2"
    printf '<prop Name="gp_LastPyramidStage" Val="%s" Type="UInt" />\n' "$3"
    printf '<prop Name="gp_EarnedStars" Val="%s" Type="ULong" />\n' "$4"
    printf '<prop Name="pi_Stars" Val="%s" Type="ULong" />\n' "$5"
    for colour in $6; do
      printf '<prop Name="iu_ItemAvailable_%s_0" Val="1" Type="Bool" />\n' "$colour"
    done
    for tip in $(seq 0 34); do
      printf '<prop Name="tut_TutorialShowed_%s" Val="1" Type="Bool" />\n' "$tip"
    done
    printf '</Props>\n'
  } >"$profile"
  chmod 600 "$profile"
}
