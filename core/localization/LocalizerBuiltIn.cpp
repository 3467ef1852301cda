/*
 * Supplies the fallback texts that Localizer::Translate uses once the current language table has
 * no entry for a key. The lookup does not go through this list directly: Localizer.cpp builds a
 * hash map from it on the first search and reads that map from then on. The fallback does not
 * depend on the selected language, so a key missing from, say, an English table shows its Russian
 * text. Numbers inside the texts, such as the 3000 coins, are plain characters, because
 * TranslateFormat ignores its arguments when the current table lacks the key.
 */
#include "core/localization/Localizer.h"

namespace zephrin {

// Russian texts that answer keys the current language table lacks. The keys are matched exactly;
// entries 28 to 48 begin with the Cyrillic letter U+0441, not a Latin c, as the scenes spell them.
const std::vector<std::pair<std::string_view, std::string_view>>& Localizer::BuiltInEntries() {
    // The pairs are views of string literals, which live as long as the program; a view of a
    // string built at run time would dangle here. Spelling decides a match byte by byte: in UTF-8
    // the Cyrillic letter takes two bytes and the Latin c one, so asking for
    // car_parameter_frontlock with a Latin c misses entry 34 and, if the current table lacks it
    // too, comes back as "[!!!]car_parameter_frontlock". Entry 49 starts with the Latin letter
    // again. Adding a pair above entry 28 shifts the positions given above.
    static const std::vector<std::pair<std::string_view, std::string_view>> kEntries = {
        {"buycarachievement", "Добро пожаловать в клуб"},
        {"buycarachievement_description", "Купить один автомобиль в автосалоне игры"},
        {"buyupgradesachievement", "На пути к дрифт кару"},
        {"buyupgradesachievement_description", "Потратить на апгрейды 3000 монет"},
        {"playfreerideachievement", "Боевое крещение"},
        {"playfreerideachievement_description", "Завершить 5 заездов в свободном режиме"},
        {"trackprogressachievement", "До упора"},
        {"trackprogressachievement_description", "Довести прогресс одного трека до 100%"},
        {"car_profile_window_category_reset_caption", "СБРОСС ПАРАМЕТРОВ РАЗДЕЛА"},
        {"car_profile_window_parameter_revert_caption", "ОТКАТ ПАРАМЕТРА"},
        {"car_profile_window_parameter_revert_text", "ОТКАТИТЬ ЗНАЧЕНИЕ ПАРАМЕТРА К ПРЕДЫДУЩЕЙ ВЕРСИИ"},
        {"car_profile_window_save_changes_caption", "СОХРАНЕНИЕ ИЗМЕНЕНИЙ"},
        {"car_profile_window_save_changes_text", "СОХРАНЕНИТЬ ПОСЛЕДНИЕ ИЗМЕНЕНИЯ"},
        {"car_profile_window_category_disabled_caption", "РАЗДЕЛ НЕДОСТУПЕН"},
        {"car_profile_window_category_disabled_text", "В ВЫБРАННОМ РАЗДЕЛЕ НЕТ ПАРАМЕТРОВ ДОСТУПНЫХ К НАСТРОЙКЕ"},
        {"car_profile_category_caption_engine", "ХАРАКТЕРИСТИКИ ДВИГАТЕЛЯ"},
        {"car_profile_prm_units_sec", "сек"},
        {"car_profile_prm_units_km_h", "км/ч"},
        {"car_profile_prm_units_hp", "л.с."},
        {"car_profile_prm_units_lbft", "фнт/фт"},
        {"car_profile_prm_units_n_m", "Нм"},
        {"upgrade_type_value", "Измененено значение параметра"},
        {"upgrade_type_min", "Измененено минимальное значение диапазона параметра"},
        {"upgrade_type_max", "Измененено максимальное значение диапазона параметра"},
        {"upgrade_type_extension", "Расширен диапазон настройки параметра"},
        {"upgrade_type_customizable", "Доступ к настройке параметра"},
        {"upgrade_type_additive", "Дополнительно к параметру"},
        {"сar_parameter_frontspringway", "передняя пружина"},
        {"сar_parameter_frontcamber", "передний развал"},
        {"сar_parameter_frontfastbump", "быстрое сжатие п. аморт."},
        {"сar_parameter_frontfastrebound", "быстрое распрямление п. аморт."},
        {"сar_parameter_frontslowbump", "медленное сжатие п. аморт."},
        {"сar_parameter_frontackerman", "аккерман"},
        {"сar_parameter_frontlock", "выворот"},
        {"сar_parameter_frontstabilizer", "передний стабилизатор"},
        {"сar_parameter_rearspringway", "задняя пружина"},
        {"сar_parameter_rearfastbump", "быстрое сжатие з. аморт."},
        {"сar_parameter_rearfastrebound", "быстрое распрямление з. аморт."},
        {"сar_parameter_rearslowbump", "медленное сжатие з. аморт."},
        {"сar_parameter_rearcamber", "задний развал"},
        {"сar_parameter_rearstabilizer", "задний стабилизатор"},
        {"сar_parameter_frontdistdiam", "диаметр передних дисков"},
        {"сar_parameter_reardistdiam", "диаметр задних дисков"},
        {"сar_parameter_maxtorque", "крутящий момент"},
        {"сar_parameter_maxtorquerpm", "отсечка"},
        {"сar_parameter_turbopressure", "давдение в турбине"},
        {"сar_parameter_difflockcoef", "дифлок"},
        {"сar_parameter_brakemaxtorque", "тормозящий момент"},
        {"car_profile_prm_caption_maxtorque", "крутящий момент"},
    };
    // The list is built on the first call and shared by later ones, so the reference stays valid
    // for the map that keeps views from it.
    return kEntries;
}

}  // namespace zephrin
