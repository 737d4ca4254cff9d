// One headless frame of the poker table scene at a full table (five players) in mid-hand: the flop on the
// board, a pot, and every seat animating at once: its turn ring running and turning red, and every half
// second a new bet growing in, a card flying in, a chat line fading in and a chip stack flying from the pot.
#include "apps/zorvex/GameComponents.h"
#include "framework/ClientServices.h"
#include "framework/DontDestroyCommon.h"
#include "framework/ErrorManager.h"
#include "framework/GameAssetConfigs.h"
#include "framework/GameDataManager.h"
#include "framework/GameManager.h"
#include "framework/LanguageManager.h"
#include "framework/LoaderUtility.h"
#include "framework/Overlays.h"
#include "framework/SoundManager.h"
#include "framework/UserProfile.h"
#include "host/core/Assets.h"
#include "host/core/Debug.h"
#include "host/core/GameObject.h"
#include "host/core/Runtime.h"
#include "host/core/Scene.h"
#include "host/render/Renderer.h"
#include "host/services/AudioPlayer.h"
#include "host/services/CredentialStore.h"
#include "host/services/DeviceServices.h"
#include "host/services/LocalisationStore.h"
#include "host/services/SettingsStore.h"
#include "host/ui/EventSystem.h"
#include "host/ui/UiComponents.h"
#include "messages/PokerGame.h"
#include "messages/userMessage.h"
#include "poker/controller/PKGame.h"
#include "poker/views/PKPlayer.h"
#include "poker/views/PKPlayerPot.h"
#include "poker/views/PKSlot.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

// An environment variable that is set but empty counts as unset, so the path compiled in as the
// default is used in both cases.
std::filesystem::path SourceDir() {
    if (const char* dir = std::getenv("ZORVEX_SOURCE_DIR"); dir != nullptr && *dir != '\0') {
        return dir;
    }
    return ZORVEX_SOURCE_DIR_DEFAULT;
}

constexpr float kFrame = 1.0f / 60.0f;
constexpr std::int32_t kUser = 1000;

// The client's world without a link: services, component types, the signed-in user and the table scene.
class TableWorld {
public:
    // Sets the world up in dependency order: the runtime, the services, the component types, the
    // service objects, the user and last the scene, whose components may use all of these. Returns
    // false when no PKGame turns up in the loaded scene; the caller must then stop, because
    // SeatFullTable uses game without a check.
    bool Build() {
        Host::Debug::SetStderrEnabled(false);
        Host::RuntimeOptions options;
        options.assetRoot = SourceDir() / "assets";
        options.sceneRoot = SourceDir() / "scenes";
        runtime = std::make_unique<Host::Runtime>(options);
        settings = Host::SqliteSettingsStore::InMemory();
        localisation.LoadFile(SourceDir() / "assets" / Host::LocalisationStore::kTablePath);
        audio = std::make_unique<Host::RecordingAudioPlayer>();
        // Install receives plain pointers while this object keeps ownership. The stores must
        // therefore exist before this call, and the destructor installs an empty set before they
        // are destroyed.
        ClientServices::Install({settings.get(), &credentials, &device, &localisation, audio.get()});
        Host::Ui::EventSystem::Reset();
        Host::Ui::RegisterUiComponents();
        Host::Ui::RegisterSpriteLoaders({Host::Ui::GeneratedAssetRoot()});
        RegisterGameComponents();

        // These components are reached later through their static Instance() calls, as UserProfile
        // is a few lines below, so they have to be in place before the login and the scene load.
        Host::GameObject& services = Host::GameObject::Create("Services");
        services.AddComponent<DontDestroyCommon>();
        services.AddComponent<GameManager>();
        services.AddComponent<LoadingManager>();
        services.AddComponent<MessageBox>();
        services.AddComponent<Notification>();
        services.AddComponent<LoaderUtility>();
        services.AddComponent<LanguageManager>();
        services.AddComponent<ErrorManager>();
        services.AddComponent<SoundManager>();
        services.AddComponent<GameDataManager>();
        services.AddComponent<UserProfile>();
        // A login reply filled in by hand takes the place of a server's. User id 1000 is none of
        // the player ids 1 to 5 used at the table, so no seat belongs to the signed-in user.
        Core::Proto::LoginResponseBean login;
        login.SetUserId(kUser);
        login.SetNickName("Watcher");
        login.SetGold(50000);
        UserProfile::Instance()->RebuildUser(login);

        Host::SceneManager::LoadSceneAsync("PokerZorvexScene");
        // The load is asynchronous, so a few frames have to pass before the scene can be searched
        // for its game component.
        runtime->StepFrames(3, kFrame);
        game = Host::FindObjectOfType<Poker::PKGame>();
        return game != nullptr;
    }

    // Five bots in the hand after the flop, the third to act.
    void SeatFullTable() {
        // The reply describes the whole hand and is passed directly to the game's response
        // handler, so no connection is needed. Call this only after Build has returned true.
        Core::Proto::PoKerJoinRoomResponseProto reply;
        reply.SetRoomId(7);
        auto& info = reply.MutableInfo();
        info.SetDealerPosition(1);
        info.SetDealerPlayerId(1);
        info.SetSbPlayerId(2);
        info.SetBbPlayerId(3);
        info.SetSmallBlind(100);
        info.SetBigBlind(200);
        info.SetMinBuyIn(4000);
        info.SetMaxBuyIn(20000);
        info.SetDefaultBuyIn(10000);
        info.SetChipBetReach(400);
        info.SetMinRaise(400);
        info.SetMaxRaise(400);
        info.SetTotalTimeOut(15.0f);
        const std::shared_ptr<const AvatarsConfigs> avatars = AvatarsConfigs::Instance();
        for (std::int32_t id = 1; id <= 5; ++id) {
            auto& entry = reply.Player().Add();
            entry.SetPlayerId(id);
            entry.SetNickName("Bot " + std::to_string(id));
            // The check for an empty list also protects the remainder below from a division by
            // zero. The remainder wraps the ids over a short list: with three avatars, ids 1 to 5
            // take entries 1, 2, 0, 1 and 2.
            if (avatars && !avatars->avatars.empty()) {
                entry.SetAvatar(
                    avatars->avatars[static_cast<std::size_t>(id) % avatars->avatars.size()]->Name());
            }
            entry.SetPosition(id);
            // Gives each seat a different stack, from 9700 for id 1 to 12500 for id 5.
            entry.SetChip(9000 + id * 700);
            entry.SetChipBeforeMatch(10000);
            entry.SetInGame(true);
            // Players 1 and 2 have already put 400 into this round and players 3 to 5 nothing,
            // which agrees with the turn being given to player 3 below.
            entry.SetBetType(id < 3 ? 2 : 0);
            entry.SetChipBetInRound(id < 3 ? 400 : 0);
            entry.SetChipBetInMatch(600);
        }
        reply.SetIsPlaying(true);
        reply.SetTimeout(12.0f);
        reply.SetTurnPlayerId(3);
        for (std::int32_t card : {12, 25, 38}) {
            reply.MutableCommunityCards().CardId().Add(card);
        }
        // The pot equals the five match bets of 600 set above; change the two together.
        reply.Pots().Add(3000);
        game->OnGetRoomInfoResponse(reply, 0);
        // Half a second of frames runs before the slots are read for their players.
        runtime->StepFrames(30, kFrame);
        for (const Host::WeakRef<Poker::PKSlot>& ref : game->slots) {
            if (Poker::PKSlot* slot = ref.Get()) {
                // Only slots holding a player with a user are collected, so the size of seats
                // tells the benchmarks whether all five were really seated.
                if (Poker::PKPlayer* seat = slot->GetPlayer(); seat != nullptr && seat->user) {
                    seats.emplace_back(*seat);
                }
            }
        }
        cardBack = Host::Assets::LoadTemplate(ICardGame::kCardBackPath);
    }

    // Every seat starts a long turn and, each half second, a new bet, card, chat line and chip flight.
    void Animate() {
        // Unlike in a real hand, every seat gets its turn at the same moment, so that all the turn
        // animations run together.
        for (const auto& ref : seats) {
            if (Poker::PKPlayer* seat = ref.Get()) {
                seat->OnTurn(0, 1e6f);
            }
        }
    }
    void Step() {
        // The counter is compared before it is raised, so the first call starts a burst and then
        // every thirtieth call does. The 60 warm-up calls contain two bursts, at counts 0 and 30,
        // and the first timed call starts a third at count 60.
        if (frame++ % 30 == 0) {
            for (const auto& ref : seats) {
                Poker::PKPlayer* seat = ref.Get();
                if (seat == nullptr) {
                    continue;
                }
                seat->OnAddBet(Poker::PKBetType::RAISE, 200);
                // The template may be null if it did not load; the other animations still run
                // without the card.
                if (cardBack) {
                    seat->OnDealCard(game->tranDealer.Get(), *cardBack, 0, {});
                }
                seat->OnShowChat("nice hand", 2.0f);
                if (Poker::PKPlayerPot* chips = seat->pot.Get()) {
                    chips->OnMoveFromPot(game->transform().position(), seat->transform().position(), 1500,
                                         {});
                }
            }
        }
        // Runs on every call, burst or not, so the cost of starting a burst is spread over 30
        // measured frames.
        runtime->Step(kFrame);
    }

    // Order matters here. The runtime goes first, while the services its objects may use are still
    // installed; then the service pointers are withdrawn before the members behind them are
    // destroyed. Resetting the shared configs keeps one world's data from reaching the next, as
    // both benchmarks run in the same process. This also runs after a failed Build.
    ~TableWorld() {
        seats.clear();
        runtime.reset();
        ClientServices::Install({});
        GameAssetConfigs::ResetInstance();
        AvatarsConfigs::ResetInstance();
        SoundConfigs::ResetInstance();
        Host::Debug::SetStderrEnabled(true);
    }

    std::unique_ptr<Host::Runtime> runtime;
    std::unique_ptr<Host::SqliteSettingsStore> settings;
    Host::MemoryCredentialStore credentials;
    Host::FakeDeviceServices device;
    Host::LocalisationStore localisation;
    std::unique_ptr<Host::RecordingAudioPlayer> audio;
    // Not owned: it points into the loaded scene, is null until Build finds the component, and
    // must not be used once the runtime is reset.
    Poker::PKGame* game = nullptr;
    // Weak references, so a seat that disappears is skipped by Animate and Step instead of being
    // left dangling.
    std::vector<Host::WeakRef<Poker::PKPlayer>> seats;
    std::shared_ptr<const Host::Template> cardBack;
    int frame = 0;
};

// Read once after the timed loop, so the object count is that of the last frame, including
// whatever the bursts have left alive.
void Report(benchmark::State& state, const TableWorld& world) {
    state.counters["seats"] = static_cast<double>(world.seats.size());
    state.counters["objects"] = static_cast<double>(world.runtime->objectCount());
}

// The frame step alone: components, routines and tweens.
void BM_TableFrameStep(benchmark::State& state) {
    // The library may call this function several times while it settles on an iteration count, and
    // each call builds a fresh world. Everything outside the state loop is untimed.
    TableWorld world;
    if (!world.Build()) {
        state.SkipWithError("the table scene did not load");
        return;
    }
    world.SeatFullTable();
    // A table with fewer seats would give a lower but misleading time, so the run is reported as
    // an error instead.
    if (world.seats.size() != 5) {
        state.SkipWithError("the table did not seat five players");
        return;
    }
    world.Animate();
    // One second of frames lets animations from two bursts overlap before timing starts.
    for (int i = 0; i < 60; ++i) {
        world.Step();
    }
    for ([[maybe_unused]] auto _ : state) {
        world.Step();
    }
    Report(state, world);
}
BENCHMARK(BM_TableFrameStep)->Unit(benchmark::kMicrosecond);

// The whole headless frame: the step, then the layout pass and drawing at 1280 x 720 into memory.
void BM_TableFrameDrawn(benchmark::State& state) {
    TableWorld world;
    if (!world.Build()) {
        state.SkipWithError("the table scene did not load");
        return;
    }
    Host::Render::RendererOptions options;
    options.offscreen = true;
    // Declared after world, so it is destroyed first, while the runtime still exists.
    auto renderer = Host::Render::Renderer::Create(options);
    if (!renderer) {
        state.SkipWithError("no offscreen renderer");
        return;
    }
    world.SeatFullTable();
    if (world.seats.size() != 5) {
        state.SkipWithError("the table did not seat five players");
        return;
    }
    world.Animate();
    // The warm-up draws as well as steps, which keeps the work of the first draws out of the
    // measurement.
    for (int i = 0; i < 60; ++i) {
        world.Step();
        renderer->RenderFrame();
    }
    for ([[maybe_unused]] auto _ : state) {
        // The step is the same as in BM_TableFrameStep, so the difference between the two results
        // is roughly the price of layout and drawing.
        world.Step();
        renderer->RenderFrame();
    }
    Report(state, world);
}
BENCHMARK(BM_TableFrameDrawn)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
